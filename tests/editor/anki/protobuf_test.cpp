// The protobuf wire reader: the fields it returns, the ones it steps over, and where it stops.
#include "editor/anki/protobuf_reader.h"

#include "package_builder.h"

#include <gtest/gtest.h>

namespace {

using quillo::anki::proto::Field;
using quillo::anki::proto::Reader;

struct Read {
    // Kept in the order read, so a number that occurs twice gives two entries and the later does
    // not replace the earlier.
    std::vector<std::pair<quint32, QByteArray>> fields; // number, and varint as text or bytes
    bool failed = false;
};

Read readAll(const QByteArray& bytes) {
    Read read;
    Reader reader(bytes);
    Field field;
    // next() returns false both at the end of the input and at a malformed field; only failed(),
    // asked after the loop, tells the two apart.
    while (reader.next(field)) {
        read.fields.emplace_back(field.number,
                                 field.wireType == quillo::anki::proto::LengthDelimited
                                     ? field.bytes.toByteArray()
                                     : QByteArray::number(field.varint));
    }
    read.failed = reader.failed();
    return read;
}

// `fields` lists what must come out before the reader stops, so a failing case may still expect
// some: 08 01 0f gives field 1, then fails on the key 0f, whose wire type 7 does not exist.
struct WireCase {
    const char* what;
    QByteArray bytes;
    std::vector<std::pair<quint32, QByteArray>> fields;
    bool failed;
};

class WireTest : public ::testing::TestWithParam<WireCase> {};

TEST_P(WireTest, ReadsFieldsAndStopsAtMalformedOnes) {
    const WireCase& c = GetParam();
    const Read read = readAll(c.bytes);
    EXPECT_EQ(read.fields, c.fields) << c.what;
    EXPECT_EQ(read.failed, c.failed) << c.what;
}

using quillo::anki::test::protoBytes;
using quillo::anki::test::protoVarint;

// A key is the field number times 8 plus the wire type: 08 is field 1 as a varint, 15 (hex) is
// field 2 as fixed32. Varints put the low 7 bits first, so ac 02 is 44 + 2 * 128 = 300. Lengths
// are given because a literal may hold a zero byte, as in "field 0". Literals are split after an
// escape such as \x09 when hex digits follow, which the escape would otherwise swallow.
INSTANTIATE_TEST_SUITE_P(
    Protobuf, WireTest,
    ::testing::Values(
        WireCase{"empty", QByteArray(), {}, false},
        WireCase{"varint", QByteArray("\x08\x03", 2), {{1, "3"}}, false},
        WireCase{"multi-byte varint", QByteArray("\x10\xac\x02", 3), {{2, "300"}}, false},
        WireCase{"largest varint",
                 protoVarint(1, ~quint64(0)),
                 {{1, QByteArray::number(~quint64(0))}},
                 false},
        WireCase{"field 255", protoVarint(255, 7), {{255, "7"}}, false},
        WireCase{"string", protoBytes(1, "a.png"), {{1, "a.png"}}, false},
        WireCase{"empty string", protoBytes(3, ""), {{3, ""}}, false},
        WireCase{"fixed64 and fixed32 stepped over",
                 QByteArray("\x09"
                            "12345678"
                            "\x15"
                            "abcd"
                            "\x18\x05",
                            16),
                 {{1, "0"}, {2, "0"}, {3, "5"}},
                 false},
        WireCase{"length past the end",
                 QByteArray("\x0a\x05"
                            "abc",
                            5),
                 {},
                 true},
        WireCase{"huge length", QByteArray("\x0a\xff\xff\xff\xff\x0f", 6), {}, true},
        WireCase{"varint cut off", QByteArray("\x08\x80", 2), {}, true},
        WireCase{"eleven-byte varint",
                 QByteArray("\x08\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01", 12),
                 {},
                 true},
        WireCase{"fixed64 cut off",
                 QByteArray("\x09"
                            "123",
                            4),
                 {},
                 true},
        WireCase{"fixed32 cut off",
                 QByteArray("\x0d"
                            "12",
                            3),
                 {},
                 true},
        WireCase{"group", QByteArray("\x0b\x0c", 2), {}, true},
        WireCase{"field 0", QByteArray("\x00\x01", 2), {}, true},
        WireCase{"good field then garbage", QByteArray("\x08\x01\x0f", 3), {{1, "1"}}, true}),
    [](const auto& info) {
        // GoogleTest wants names of letters, digits and underscores, so "eleven-byte varint"
        // becomes eleven_byte_varint. Descriptions must still differ after this, since test names
        // must be unique.
        std::string name;
        for (const char* p = info.param.what; *p != '\0'; ++p) {
            // isalnum is undefined for a negative char, hence the cast.
            name += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
        }
        return name;
    });

TEST(ProtobufTest, NestedMessageReadsFromItsParentsBytes) {
    const QByteArray entry = protoBytes(1, "x.jpg") + protoVarint(255, 9);
    const QByteArray list = protoBytes(1, entry) + protoBytes(1, protoBytes(1, "y.jpg"));
    const Read outer = readAll(list);
    // Both entries carry number 1. A wrong count ends the test here, before the indexing below.
    ASSERT_EQ(outer.fields.size(), 2U);
    EXPECT_EQ(readAll(outer.fields[0].second).fields,
              (std::vector<std::pair<quint32, QByteArray>>{{1, "x.jpg"}, {255, "9"}}));
    EXPECT_EQ(readAll(outer.fields[1].second).fields,
              (std::vector<std::pair<quint32, QByteArray>>{{1, "y.jpg"}}));
}

} // namespace
