/*
 * Builds and parses the WebSocket wire format over plain byte buffers. takeHandshake takes an HTTP
 * upgrade request from the front of a buffer and handshakeResponse answers it with the accept key;
 * takeFrame then removes one whole frame per call and unmasks its payload. encodeFrame and
 * encodeClose write frames the other way, masking only when given a key. While either take
 * function reports Incomplete it leaves the buffer as it was, so the caller appends the bytes that
 * arrive and calls again.
 */
#include "support/WebSocketWire.h"

#include <QCryptographicHash>
#include <QList>
#include <QtEndian>

namespace wswire {

namespace {
// The fixed value the WebSocket protocol appends to the client's key before hashing it.
constexpr char kAcceptGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr quint8 kFinBit = 0x80;
constexpr quint8 kReservedBits = 0x70;
constexpr quint8 kOpcodeBits = 0x0F;
constexpr quint8 kMaskBit = 0x80;
constexpr quint8 kLengthBits = 0x7F;
constexpr quint8 kLength16 = 126;
constexpr quint8 kLength64 = 127;
// The protocol's limit for control frames, so their length always fits the 7-bit field.
constexpr qint64 kMaxControlPayload = 125;

bool isControl(quint8 opcode)
{
    // Opcodes 8 to 15 have bit 3 set; of these, only Close, Ping and Pong pass isKnownOpcode.
    return (opcode & 0x8) != 0;
}

bool isKnownOpcode(quint8 opcode)
{
    switch (opcode) {
    case Continuation:
    case Text:
    case Binary:
    case Close:
    case Ping:
    case Pong:
        return true;
    default:
        return false;
    }
}

// Byte i is XORed with key[i % 4], so byte 5 uses key[1]; applying the same key twice gives back
// the original.
void applyMask(QByteArray& payload, const uchar key[4])
{
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(static_cast<uchar>(payload[i]) ^ key[i % 4]);
}
} // namespace

QByteArray acceptKey(const QByteArray& clientKey)
{
    return QCryptographicHash::hash(clientKey + kAcceptGuid, QCryptographicHash::Sha1).toBase64();
}

HandshakeStatus takeHandshake(QByteArray& buffer, HandshakeRequest& request)
{
    // The request ends at the first blank line; any bytes after it, such as early frames, stay in
    // the buffer.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return buffer.size() > kMaxHandshakeBytes ? HandshakeStatus::Invalid : HandshakeStatus::Incomplete;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // Consumed before validation, so an Invalid result below has still removed the request.
    buffer.remove(0, end + 4);

    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // For example "GET /chat HTTP/1.1" splits into exactly three words.
    if (requestLine.size() != 3 || requestLine[0] != "GET" || !requestLine[2].startsWith("HTTP/1."))
        return HandshakeStatus::Invalid;

    bool upgrade = false;
    QByteArray key;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a colon, or starting with one, are skipped; the trailing \r goes with
        // trimmed.
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "upgrade")
            upgrade = value.toLower().contains("websocket");
        else if (name == "sec-websocket-key")
            key = value;
    }
    if (!upgrade || key.isEmpty())
        return HandshakeStatus::Invalid;
    request.path = QString::fromLatin1(requestLine[1]);
    request.key = key;
    return HandshakeStatus::Complete;
}

QByteArray handshakeResponse(const QByteArray& clientKey)
{
    return "HTTP/1.1 101 Switching Protocols\r\n"
           "Upgrade: websocket\r\n"
           "Connection: Upgrade\r\n"
           "Sec-WebSocket-Accept: "
        + acceptKey(clientKey) + "\r\n\r\n";
}

QByteArray badRequestResponse()
{
    return "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

QByteArray encodeFrame(quint8 opcode, const QByteArray& payload, bool fin, std::optional<quint32> mask)
{
    QByteArray out;
    out.append(static_cast<char>((fin ? kFinBit : 0) | (opcode & kOpcodeBits)));
    const quint8 maskFlag = mask ? kMaskBit : 0;
    const qsizetype size = payload.size();
    // Up to 125 fits the second byte; 126 to 65535 uses marker 126 and two big-endian bytes, so
    // 300 becomes 0x7E 0x01 0x2C; anything larger uses marker 127 and eight bytes.
    if (size < kLength16) {
        out.append(static_cast<char>(maskFlag | static_cast<quint8>(size)));
    } else if (size <= 0xFFFF) {
        out.append(static_cast<char>(maskFlag | kLength16));
        uchar length[2];
        qToBigEndian(static_cast<quint16>(size), length);
        out.append(reinterpret_cast<const char*>(length), 2);
    } else {
        out.append(static_cast<char>(maskFlag | kLength64));
        uchar length[8];
        qToBigEndian(static_cast<quint64>(size), length);
        out.append(reinterpret_cast<const char*>(length), 8);
    }
    if (!mask) {
        out.append(payload);
        return out;
    }
    uchar key[4];
    // The key goes out big-endian: mask 0x11223344 sends 0x11 first, and payload byte 0 is XORed
    // with it.
    qToBigEndian(*mask, key);
    out.append(reinterpret_cast<const char*>(key), 4);
    QByteArray masked = payload;
    applyMask(masked, key);
    out.append(masked);
    return out;
}

QByteArray encodeClose(quint16 code)
{
    uchar bytes[2];
    qToBigEndian(code, bytes);
    // The status code is the two-byte payload, big-endian: 1000 becomes 0x03 0xE8.
    return encodeFrame(Close, QByteArray(reinterpret_cast<const char*>(bytes), 2));
}

DecodeStatus takeFrame(QByteArray& buffer, Frame& frame)
{
    if (buffer.size() < 2)
        return DecodeStatus::Incomplete;
    const auto* bytes = reinterpret_cast<const uchar*>(buffer.constData());
    const quint8 opcode = bytes[0] & kOpcodeBits;
    // Reserved bits must be clear and the opcode one of the six known.
    if ((bytes[0] & kReservedBits) != 0 || !isKnownOpcode(opcode))
        return DecodeStatus::Invalid;
    const bool fin = (bytes[0] & kFinBit) != 0;
    const bool masked = (bytes[1] & kMaskBit) != 0;
    qint64 header = 2;
    quint64 length = bytes[1] & kLengthBits;
    if (length == kLength16) {
        if (buffer.size() < header + 2)
            return DecodeStatus::Incomplete;
        length = qFromBigEndian<quint16>(bytes + header);
        header += 2;
    } else if (length == kLength64) {
        if (buffer.size() < header + 8)
            return DecodeStatus::Incomplete;
        length = qFromBigEndian<quint64>(bytes + header);
        header += 8;
    }
    // Checked before waiting for the payload, so an oversized length is refused without buffering
    // it.
    if (length > static_cast<quint64>(kMaxPayloadBytes))
        return DecodeStatus::Invalid;
    // Control frames must arrive whole (fin set) and hold no more than 125 bytes.
    if (isControl(opcode) && (!fin || length > static_cast<quint64>(kMaxControlPayload)))
        return DecodeStatus::Invalid;
    const qint64 maskBytes = masked ? 4 : 0;
    const qint64 total = header + maskBytes + static_cast<qint64>(length);
    if (buffer.size() < total)
        return DecodeStatus::Incomplete;

    frame.fin = fin;
    frame.opcode = opcode;
    frame.payload = buffer.mid(header + maskBytes, static_cast<qsizetype>(length));
    // The mask key is read through bytes, which stays valid only until the buffer is shortened
    // below.
    if (masked)
        applyMask(frame.payload, bytes + header);
    buffer.remove(0, total);
    return DecodeStatus::Frame;
}

quint16 closeCode(const QByteArray& payload)
{
    // A close frame with no payload carries no status code.
    if (payload.size() < 2)
        return kNoStatusCode;
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(payload.constData()));
}

} // namespace wswire
