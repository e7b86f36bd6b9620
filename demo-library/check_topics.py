#!/usr/bin/env python3
# Checks the demo library's topic files, text media and pictures against the rules the program reads them by.
"""Usage: check_topics.py [LIBRARY_FOLDER]   (default: the folder holding this script)

Prints one line per problem and exits with 1 when there is any, 0 when the library is sound.
"""

import runpy
import re
import struct
import sys
from pathlib import Path

# Media names that are wrong on purpose, so that the demo shows the problem report and the
# "invalid" caption. Each must really occur, and nothing else may be missing.
INTENDED_MISSING = {"telephone_1876.jpg"}
INTENDED_INVALID = {"printing_press.gif"}

SOUND_ENDINGS = (".mp3", ".ogg", ".opus", ".wav", ".flac", ".m4a")
SOUND_MARK = re.compile(r"\[sound:([^\[\]]+)\]", re.IGNORECASE)


def generated_sounds():
    """The sound names make-sounds.sh speaks into mediafiles/ at set-up (none is in the sources)."""
    topics = runpy.run_path(str(Path(__file__).with_name("make-topics.py")))
    return {name.lower() for name, _, _ in topics["SOUNDS"]}


SOUNDS = generated_sounds()

FONT_CODE_LETTERS = ["abcde", "ab", "ab", "abcde", "abc", "ab", "abcde", "abc", "ab", "ab"]
PICTURE_WIDTHS = range(400, 901)
LARGE_PHOTO_LIMIT = 3 * 1024 * 1024


def is_font_code(line):
    return len(line) == 10 and all(c.lower() in allowed for c, allowed in zip(line, FONT_CODE_LETTERS))


def starts(line, mark):
    return line[:2].upper() == mark


def is_utf8(data):
    """The program's rule: UTF-8 by the byte-order mark, or valid UTF-8 with a byte above ASCII."""
    if data.startswith(b"\xef\xbb\xbf"):
        return True
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return any(byte >= 0x80 for byte in data)


def read_text_crlf(path, problems):
    """Returns the lines of a CR LF text file read as the program reads it, or None after reporting why not."""
    data = path.read_bytes()
    if not data.endswith(b"\r\n"):
        problems.append(f"{path}: last line does not end in CR LF")
    if data.replace(b"\r\n", b"").count(b"\n") or data.replace(b"\r\n", b"").count(b"\r"):
        problems.append(f"{path}: a line ends in a bare LF or CR")
    if is_utf8(data):
        text = data.decode("utf-8-sig")
        try:
            text.encode("cp1252")
            problems.append(f"{path}: UTF-8, though every character fits Windows-1252 (the editor writes such files in Windows-1252)")
        except UnicodeEncodeError:
            pass
    else:
        try:
            text = data.decode("cp1252")
        except UnicodeDecodeError as error:
            problems.append(f"{path}: not Windows-1252 ({error})")
            return None
    return text.split("\r\n")[:-1] if text.endswith("\r\n") else text.split("\r\n")


def quick_check(lines):
    """Counts the way the topic check on selection does; returns (questions, answers, default fonts, end seen, non-empty)."""
    questions = answers = default_fonts = non_empty = position = 0
    end_seen = False
    for line in lines or [""]:
        if starts(line, "[Q"):
            questions += 1
            position += 1
        if position != 0:
            position += 1
            if position == 4:
                position = 0
                if line.upper() in ("FONT", "RESERVED"):
                    default_fonts += 1
        if starts(line, "[A"):
            answers += 1
        if line == "[[qend":
            end_seen = True
        if line:
            non_empty += 1
    return questions, answers, default_fonts, end_seen, non_empty


def parse_records(lines, where, problems):
    """Splits a topic into (label, media, font, question lines, answer lines) records, reporting any fault."""
    if not lines or lines[-1] != "[[qend":
        problems.append(f"{where}: the last line is not exactly [[qend")
        return []
    body = lines[:-1]
    if "[[qend" in body:
        problems.append(f"{where}: [[qend occurs before the last line")
    records, i = [], 0
    while i < len(body):
        if not starts(body[i], "[Q"):
            problems.append(f"{where}: line {i + 1} should start a record with [Q")
            return records
        if i + 3 >= len(body):
            problems.append(f"{where}: record at line {i + 1} is cut short")
            return records
        label, media, font = body[i][2:], body[i + 1], body[i + 2]
        j = i + 3
        question = []
        while j < len(body) and not starts(body[j], "[A"):
            if starts(body[j], "[Q"):
                problems.append(f"{where}: record at line {i + 1} has no [A line")
                return records
            question.append(body[j])
            j += 1
        if j == len(body):
            problems.append(f"{where}: record at line {i + 1} has no [A line")
            return records
        j += 1
        answer = []
        while j < len(body) and not starts(body[j], "[Q"):
            if starts(body[j], "[A"):
                problems.append(f"{where}: line {j + 1} is a second [A line in one record")
            answer.append(body[j])
            j += 1
        records.append((label, media, font, question, answer))
        i = j
    return records


def check_record(record, number, where, media_names, used, problems):
    label, media, font, question, answer = record
    here = f"{where} record {number}"
    if label != str(number):
        problems.append(f"{here}: label {label!r}, expected {number}")
    if not (font.upper() in ("FONT", "RESERVED") or is_font_code(font)):
        problems.append(f"{here}: font line {font!r} is neither FONT/RESERVED nor a valid 10-letter code")
    if not question or not question[0].strip():
        problems.append(f"{here}: the first question line is empty")
    if not answer or not answer[0].strip():
        problems.append(f"{here}: the first answer line is empty")
    for line in question + answer:
        if line != line.rstrip():
            problems.append(f"{here}: trailing blanks in {line!r}")
    for line in question + answer:
        for name in SOUND_MARK.findall(line):
            if name.lower() not in SOUNDS:
                problems.append(f"{here}: sound {name!r} is not made by make-sounds.sh")
    ending = media[-4:].upper()
    if media.lower().endswith(SOUND_ENDINGS):
        if media.lower() not in SOUNDS:
            problems.append(f"{here}: sound {media!r} is not made by make-sounds.sh")
    elif ending in (".JPG", ".BMP", ".TXT"):
        if media.lower() in media_names:
            used.add(media_names[media.lower()])
        elif media.lower() in INTENDED_MISSING:
            used.add(media.lower())
        else:
            problems.append(f"{here}: media file {media!r} is not in mediafiles")
    elif media.upper() != "MEDIA" and media != "":
        if media.lower() in INTENDED_INVALID:
            used.add(media.lower())
        else:
            problems.append(f"{here}: media line {media!r} is neither MEDIA nor a .jpg, .bmp or .txt name")


def picture_size(path):
    """Width, height of a baseline or progressive JPEG or of a BMP, read from its header."""
    data = path.read_bytes()
    if path.suffix.lower() == ".bmp":
        if data[:2] != b"BM":
            raise ValueError("not a BMP")
        width, height = struct.unpack("<ii", data[18:26])
        return width, abs(height)
    if data[:2] != b"\xff\xd8":
        raise ValueError("not a JPEG")
    i = 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            raise ValueError("broken JPEG marker chain")
        marker = data[i + 1]
        length = struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[i + 5:i + 9])
            return width, height
        i += 2 + length
    raise ValueError("no frame header in JPEG")


def check_library(root):
    problems = []
    media_folder = root / "mediafiles"
    media_names = {p.name.lower(): p.name.lower() for p in media_folder.iterdir() if p.is_file()}
    for name in media_names:
        if name in INTENDED_MISSING:
            problems.append(f"mediafiles/{name}: should be missing to show the problem report")
    used = set()
    all_records = {}
    subjects = [p for p in (root / "subjects").iterdir() if p.is_dir()]
    texts = []
    for subject in sorted(subjects):
        if "." in subject.name:
            problems.append(f"{subject}: a subject name with a dot is not listed by the program")
        topics = sorted(p for p in subject.iterdir() if p.name[-3:].upper() == "TXT")
        if not topics:
            problems.append(f"{subject}: no topics")
        for topic in topics:
            where = f"{subject.name}/{topic.name}"
            lines = read_text_crlf(topic, problems)
            if lines is None:
                continue
            texts.extend(lines)
            questions, answers, default_fonts, end_seen, non_empty = quick_check(lines)
            if questions != answers:
                problems.append(f"{where}: {questions} question lines but {answers} answer lines")
            if not end_seen and non_empty:
                problems.append(f"{where}: no exact [[qend line")
            if not 2 <= questions <= 1000:
                problems.append(f"{where}: {questions} records, must be 2 to 1000")
            if subject.name.upper() != "COMBINED TOPICS" and not 20 <= questions <= 60:
                problems.append(f"{where}: {questions} questions, the demo topics hold 20 to 60")
            records = parse_records(lines, where, problems)
            if len(records) != questions:
                problems.append(f"{where}: {len(records)} records parsed but {questions} question lines counted")
            for number, record in enumerate(records, start=1):
                check_record(record, number, where, media_names, used, problems)
            shared = any(a[1].upper() not in ("", "MEDIA") and a[1] == b[1] for a, b in zip(records, records[1:]))
            all_records[(subject.name, topic.stem)] = (records, shared, questions != default_fonts)

    check_combined(all_records, problems)
    check_coverage(all_records, used, texts, problems)
    for name in sorted(media_names):
        path = media_folder / name
        if name not in used:
            problems.append(f"mediafiles/{name}: not named by any topic")
        if path.suffix.lower() == ".txt":
            lines = read_text_crlf(path, problems)
            if lines is not None:
                texts.extend(lines)
                if len(lines) < 3:
                    problems.append(f"mediafiles/{name}: a text medium should hold a few lines")
        elif path.suffix.lower() in (".jpg", ".bmp"):
            check_picture(path, problems)
        else:
            problems.append(f"mediafiles/{name}: not a .jpg, .bmp or .txt file")
    joined = "\n".join(texts)
    for needed in ("é", "€", "日"):
        if needed not in joined:
            problems.append(f"no topic or text medium contains {needed}")
    return problems


def check_picture(path, problems):
    try:
        width, height = picture_size(path)
    except (ValueError, struct.error) as error:
        problems.append(f"mediafiles/{path.name}: {error}")
        return
    size = path.stat().st_size
    if width >= 3000:
        if size > LARGE_PHOTO_LIMIT:
            problems.append(f"mediafiles/{path.name}: {size} bytes, the large photo must stay under 3 MB")
    elif width not in PICTURE_WIDTHS:
        problems.append(f"mediafiles/{path.name}: {width} px wide, pictures are 400 to 900 px wide")
    if height < 100:
        problems.append(f"mediafiles/{path.name}: only {height} px high")


def check_combined(all_records, problems):
    combined = [key for key in all_records if key[0].upper() == "COMBINED TOPICS"]
    if len(combined) != 1:
        problems.append(f"expected one topic in COMBINED TOPICS, found {len(combined)}")
        return
    def body(record):
        return (record[1], record[2], tuple(record[3]), tuple(record[4]))
    sources = {}
    for key, (records, _, _) in all_records.items():
        if key not in combined:
            for record in records:
                sources[body(record)] = key
    origins = set()
    for number, record in enumerate(all_records[combined[0]][0], start=1):
        if body(record) not in sources:
            problems.append(f"{combined[0][0]}/{combined[0][1]} record {number}: found in no other topic")
        else:
            origins.add(sources[body(record)])
    if len(origins) != 2:
        problems.append(f"the combined topic draws on {len(origins)} topics, expected 2")


def check_coverage(all_records, used, texts, problems):
    ordinary = [key for key in all_records if key[0].upper() != "COMBINED TOPICS"]
    if len({subject for subject, _ in ordinary}) < 4:
        problems.append("fewer than four subjects")
    if len(ordinary) < 8:
        problems.append("fewer than eight topics")
    if not any(shared for _, shared, _ in all_records.values()):
        problems.append("no topic shares one media file between consecutive questions")
    if not any(coded for _, _, coded in all_records.values()):
        problems.append("no topic uses a font code")
    for name in INTENDED_MISSING | INTENDED_INVALID:
        if name not in used:
            problems.append(f"the intended bad media name {name} is not used by any topic")
    records = [r for records, _, _ in all_records.values() for r in records]
    if not any("" in r[3][1:] for r in records) or not any("" in r[4][1:] for r in records):
        problems.append("no question and no answer with an empty line inside")
    exts = {r[1][-4:].upper() for r in records}
    for ext in (".JPG", ".BMP", ".TXT"):
        if ext not in exts:
            problems.append(f"no question uses a {ext} medium")
    if not any(r[1] != r[1].lower() for r in records):
        problems.append("no media name differs in letter case from the file on disk")


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    problems = check_library(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s)")
        return 1
    print("demo library is sound")
    return 0


if __name__ == "__main__":
    sys.exit(main())
