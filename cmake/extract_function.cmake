# Writes one function of the program's sources to OUTPUT as the C++ string constant NAME: from the
# line that starts with SIGNATURE to the first closing brace at the start of a line.
# cmake -DSOURCE_DIR=... -DSIGNATURE=... -DNAME=... -DOUTPUT=... -P extract_function.cmake
file(GLOB_RECURSE sources "${SOURCE_DIR}/app/*.cpp" "${SOURCE_DIR}/content/*.cpp"
     "${SOURCE_DIR}/session/*.cpp" "${SOURCE_DIR}/presentation/*.cpp"
     "${SOURCE_DIR}/appearance/*.cpp" "${SOURCE_DIR}/companions/*.cpp")
set(function "")
foreach(source IN LISTS sources)
  file(READ "${source}" text)
  string(FIND "${text}" "\n${SIGNATURE}" start)
  if(start EQUAL -1)
    continue()
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n}\n" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "${source}: no end found for ${SIGNATURE}")
  endif()
  math(EXPR length "${end} + 2")
  string(SUBSTRING "${rest}" 0 ${length} function)
  break()
endforeach()
if(function STREQUAL "")
  message(FATAL_ERROR "${SIGNATURE} is in none of the program's sources")
endif()
string(FIND "${function}" ")source\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${SIGNATURE} holds the literal's end marker")
endif()
# Written only when it changed, so that what includes it is not rebuilt for nothing.
file(WRITE "${OUTPUT}.new" "constexpr char ${NAME}[] = R\"source(${function})source\";\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
