#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The WebSocket wire format (RFC 6455) as a test server needs it: the opening
// handshake and frame encoding and decoding. Nothing here owns a socket.
namespace wswire {

enum Opcode : quint8 {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

// Close code reported for a close frame without a payload.
constexpr quint16 kNoStatusCode = 1005;
// Frames larger than this are a protocol error; a test server never needs more.
constexpr qint64 kMaxPayloadBytes = 16 * 1024 * 1024;
// A handshake request larger than this is rejected.
constexpr int kMaxHandshakeBytes = 16 * 1024;

struct Frame {
    bool fin = true;
    quint8 opcode = Text;
    QByteArray payload; // unmasked
};

// The Sec-WebSocket-Accept value for a client's Sec-WebSocket-Key.
QByteArray acceptKey(const QByteArray& clientKey);

struct HandshakeRequest {
    QString path;
    QByteArray key;
};

enum class HandshakeStatus { Incomplete, Complete, Invalid };

// Reads an upgrade request from the front of `buffer`. On Complete the request is
// removed from the buffer (frames that followed it stay) and `request` is filled.
HandshakeStatus takeHandshake(QByteArray& buffer, HandshakeRequest& request);

QByteArray handshakeResponse(const QByteArray& clientKey);
QByteArray badRequestResponse();

// Encodes one frame; a mask is applied when given (clients must mask, servers must not).
QByteArray encodeFrame(quint8 opcode, const QByteArray& payload, bool fin = true,
                       std::optional<quint32> mask = std::nullopt);
QByteArray encodeClose(quint16 code);

enum class DecodeStatus { Incomplete, Frame, Invalid };

// Takes one frame from the front of `buffer`, unmasking it. Invalid means a protocol
// error (reserved bits, unknown opcode, oversized or fragmented control frame).
DecodeStatus takeFrame(QByteArray& buffer, Frame& frame);

// The close code of a close frame's payload, kNoStatusCode when it has none.
quint16 closeCode(const QByteArray& payload);

} // namespace wswire
