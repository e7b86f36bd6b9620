// Protobuf wire format, read with every length checked against what is left.
#include "editor/anki/protobuf_reader.h"

namespace quillo::anki::proto {

// Walks protobuf bytes front to back, one field per call of next, which reads a key, splits it
// into number and wire type and then takes or steps over the payload. The steps share m_pos; a bad
// key or payload goes through stop, which moves m_pos to the end and sets m_failed, so later calls
// return false at once.
bool Reader::stop() {
    m_failed = true;
    m_pos = m_data.size();
    return false;
}

bool Reader::readVarint(quint64& value) {
    value = 0;
    // Ten bytes carry 64 bits; an eleventh continuation byte is malformed.
    for (int shift = 0; shift < 70; shift += 7) {
        if (m_pos >= m_data.size()) {
            return false;
        }
        const auto byte = static_cast<quint8>(m_data[m_pos++]);
        // Seven bits per byte, lowest group first: AC 02 gives 44 + (2 << 7) = 300.
        value |= quint64(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

bool Reader::next(Field& field) {
    if (m_failed || m_pos >= m_data.size()) {
        return false;
    }
    quint64 key = 0;
    if (!readVarint(key)) {
        return stop();
    }
    const quint64 number = key >> 3;
    if (number == 0 || number > 0x1fffffff) {
        return stop();
    }
    field = Field{};
    field.number = static_cast<quint32>(number);
    field.wireType = static_cast<int>(key & 7);
    const qsizetype left = m_data.size() - m_pos;
    switch (field.wireType) {
    case Varint:
        if (!readVarint(field.varint)) {
            return stop();
        }
        return true;
    case Fixed64:
        if (left < 8) {
            return stop();
        }
        m_pos += 8;
        return true;
    case Fixed32:
        if (left < 4) {
            return stop();
        }
        m_pos += 4;
        return true;
    case LengthDelimited: {
        quint64 length = 0;
        // Compared unsigned before the cast, so a huge length cannot turn negative in qsizetype.
        if (!readVarint(length) || length > quint64(m_data.size() - m_pos)) {
            return stop();
        }
        field.bytes = m_data.sliced(m_pos, static_cast<qsizetype>(length));
        m_pos += static_cast<qsizetype>(length);
        return true;
    }
    default:
        return stop();
    }
}

} // namespace quillo::anki::proto
