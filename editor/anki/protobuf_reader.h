// A bounded reader of protobuf wire data, enough for the few fields a package's metadata, media
// list and note type settings need.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace quillo::anki::proto {

enum WireType { Varint = 0, Fixed64 = 1, LengthDelimited = 2, Fixed32 = 5 };

struct Field {
    quint32 number = 0;
    int wireType = Varint;
    quint64 varint = 0;   // the value of a varint field
    QByteArrayView bytes; // the payload of a length-delimited field, inside the input
};

// Reads fields one after another; fixed-size fields are stepped over. Never reads past the end
// of its input: a truncated or malformed field (or a group, which nothing here writes) stops it.
class Reader {
  public:
    explicit Reader(QByteArrayView data) : m_data(data) {}

    // True with the next field; false at the end or at a malformed field (then failed()).
    bool next(Field& field);
    bool failed() const { return m_failed; }

  private:
    bool readVarint(quint64& value);
    bool stop();

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

} // namespace quillo::anki::proto
