/*
 * Plays a scripted WebSocket server over raw TCP sockets. Each accepted socket becomes a Peer that
 * goes through acceptPending, then readFrom and readHandshake, then handleFrame, which reassembles
 * fragments, and handleMessage, which routes each text line to the next turn, the best-matching
 * answer or the catch-all. reply then fills and sends the replies, either at once or after pauses.
 * Counters, kept words and answer uses live in a World that a Peer holds by shared pointer, so
 * keepWord can make later connections of the same character share one world. A Peer record is
 * erased only by the queued purge that forget schedules, so raw Peer pointers held by socket slots
 * stay valid while those slots can still run.
 */
#include "support/ScriptedServer.h"

#include "support/WebSocketWire.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace {
// WebSocket close status codes: 1002 for an undecodable frame or a continuation out of order, 1009
// when reassembled fragments exceed wswire::kMaxPayloadBytes.
constexpr quint16 kProtocolError = 1002;
constexpr quint16 kMessageTooBig = 1009;
} // namespace

// One record per accepted socket, owned by m_peers. It stays in the list with `gone` set until the
// purge queued by forget removes it.
struct ScriptedServer::Peer {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool open = false;      // handshake done
    bool closeSent = false; // our close frame is out; no further frames
    bool gone = false;      // disconnected; removed on the next turn of the event loop
    // Zero means no fragmented message is open. handleFrame compares it with the incoming opcode
    // to reject a stray continuation or an interrupted message.
    quint8 messageOpcode = 0; // opcode of a fragmented message in progress
    QByteArray fragments;
    // Index into m_turns of the turn the next non-empty text line takes.
    qsizetype turnsTaken = 0; // turns this connection has used
    // Compared with ScriptedAnswer::place in answerFor. Empty until an answer with moveTo runs.
    QString place;            // where the script's answers have put it
    // Shared so that keepWord can swap in the world an earlier connection registered under the
    // same name.
    std::shared_ptr<World> world;
};

// What a connection's answers remember; shared by the connections of one character
// when the script keeps worlds (keepWorldsBy).
struct ScriptedServer::World {
    scriptvalues::Values values;            // counters and kept words
    // Capped in reply at laterRounds.size() + 1, which is enough to pick the last round forever.
    QHash<qsizetype, qsizetype> answerUses; // by index of the answer
};

ScriptedServer::ScriptedServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::acceptPending);
}

ScriptedServer::~ScriptedServer()
{
    // Sockets report their end while being torn down; nobody is listening by then.
    for (const auto& peer : m_peers) {
        if (peer->socket) {
            peer->socket->disconnect(this);
            peer->socket->abort();
        }
    }
}

bool ScriptedServer::listen(quint16 port)
{
    // Port 0 lets the system choose. The chosen port is read back into m_port, which url() and
    // setRefusing() depend on.
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server.serverPort();
    m_refusing = false;
    return true;
}

QUrl ScriptedServer::url(const QString& path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(path);
    return url;
}

void ScriptedServer::greetWith(const QList<ScriptedMessage>& messages)
{
    m_greetings = messages;
}

void ScriptedServer::answer(const QString& line, const QList<ScriptedMessage>& replies)
{
    // Empty place and moveTo: the answer holds anywhere and moves nowhere.
    m_answers.append({line, replies, {}, {}});
}

void ScriptedServer::answer(const ScriptedAnswer& answer)
{
    m_answers.append(answer);
}

void ScriptedServer::answerInTurn(const QList<ScriptedMessage>& replies, const QString& moveTo)
{
    // A turn's line stays empty because turns take whatever line comes next.
    m_turns.append({{}, replies, {}, moveTo});
}

void ScriptedServer::answerInTurn(const ScriptedAnswer& turn)
{
    m_turns.append(turn);
}

void ScriptedServer::answerOtherwise(const QList<ScriptedMessage>& replies)
{
    m_otherwise = replies;
}

// Clears m_worlds, so later connections no longer join earlier characters; connected peers keep
// the worlds they hold. Received texts, counts and the refusing, silent and stalling flags are
// left as they are.
void ScriptedServer::clearScript()
{
    m_greetings.clear();
    m_answers.clear();
    m_turns.clear();
    m_otherwise.clear();
    m_startCounters.clear();
    m_pieces.clear();
    m_worldWord.clear();
    m_worlds.clear();
}

void ScriptedServer::setRefusing(bool refusing)
{
    // Does nothing until listen() has succeeded, since there is no port to reopen.
    if (refusing == m_refusing || m_port == 0)
        return;
    m_refusing = refusing;
    if (refusing)
        m_server.close();
    else
        m_server.listen(QHostAddress::LocalHost, m_port);
}

void ScriptedServer::setSilent(bool silent)
{
    m_silent = silent;
}

bool ScriptedServer::sendText(const QString& text, int fragmentBytes)
{
    return sendTextBytes(text.toUtf8(), fragmentBytes);
}

bool ScriptedServer::sendTextBytes(const QByteArray& bytes, int fragmentBytes)
{
    // Example: 10 bytes with fragmentBytes 4 go out as Text(4, not final), Continuation(4, not
    // final), Continuation(2, final). `last` only becomes true at offset 8.
    Peer* peer = newestOpenPeer();
    if (!peer)
        return false;
    if (fragmentBytes <= 0 || bytes.size() <= fragmentBytes) {
        peer->socket->write(wswire::encodeFrame(wswire::Text, bytes));
        return true;
    }
    for (qsizetype at = 0; at < bytes.size(); at += fragmentBytes) {
        const bool last = at + fragmentBytes >= bytes.size();
        const quint8 opcode = at == 0 ? wswire::Text : wswire::Continuation;
        peer->socket->write(wswire::encodeFrame(opcode, bytes.mid(at, fragmentBytes), last));
    }
    return true;
}

bool ScriptedServer::sendTexts(const QStringList& texts)
{
    Peer* peer = newestOpenPeer();
    if (!peer)
        return false;
    // All frames are concatenated so they reach the socket in one write call.
    QByteArray burst;
    for (const QString& text : texts)
        burst += wswire::encodeFrame(wswire::Text, text.toUtf8());
    peer->socket->write(burst);
    return true;
}

bool ScriptedServer::sendBinary(const QByteArray& bytes)
{
    Peer* peer = newestOpenPeer();
    if (!peer)
        return false;
    send(*peer, ScriptedMessage::binary(bytes));
    return true;
}

bool ScriptedServer::sendClose(quint16 code)
{
    Peer* peer = newestOpenPeer();
    if (!peer)
        return false;
    peer->socket->write(wswire::encodeClose(code));
    // Marks the peer so newestOpenPeer, send and the pong path skip it. The connection ends when
    // the client's close frame arrives and handleFrame disconnects.
    peer->closeSent = true;
    return true;
}

bool ScriptedServer::dropConnection()
{
    Peer* peer = newestOpenPeer();
    if (!peer)
        return false;
    // No close frame is sent. The resulting disconnected signal reaches forget.
    peer->socket->abort();
    return true;
}

void ScriptedServer::dropAll()
{
    // Collect first: aborting reports the disconnection synchronously.
    QList<QPointer<QTcpSocket>> sockets;
    for (const auto& peer : m_peers) {
        if (!peer->gone && peer->socket)
            sockets.append(peer->socket);
    }
    for (const QPointer<QTcpSocket>& socket : sockets) {
        if (socket)
            socket->abort();
    }
}

int ScriptedServer::openConnectionCount() const
{
    int count = 0;
    // Peers that sent our close but are not yet disconnected still count.
    for (const auto& peer : m_peers)
        count += peer->open && !peer->gone ? 1 : 0;
    return count;
}

void ScriptedServer::acceptPending()
{
    while (m_server.hasPendingConnections()) {
        QTcpSocket* socket = m_server.nextPendingConnection();
        // Parented to the server so that sockets still alive are destroyed with it.
        socket->setParent(this);
        ++m_accepted;
        auto peer = std::make_unique<Peer>();
        peer->socket = socket;
        // Each connection starts in a fresh world with a copy of the start counters and its own
        // start time. keepWord may replace that world later.
        peer->world = std::make_shared<World>();
        peer->world->values.counters = m_startCounters;
        peer->world->values.began = QDateTime::currentSecsSinceEpoch();
        Peer* raw = peer.get();
        m_peers.push_back(std::move(peer));
        // Peers are only destroyed by the deferred purge in forget(), so the pointer
        // stays valid for as long as the socket can signal.
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { readFrom(*raw); });
        // Looks the peer up by socket rather than by raw pointer, because forget also has to find
        // the record once it is marked gone.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        // Handles bytes that arrived before the readyRead connection existed without waiting for
        // more data.
        if (socket->bytesAvailable() > 0)
            readFrom(*raw);
    }
}

void ScriptedServer::readFrom(Peer& peer)
{
    if (peer.gone || !peer.socket)
        return;
    peer.buffer.append(peer.socket->readAll());
    // While stalling, bytes pile up in the buffer unparsed. Once stalling is switched off, the
    // next readyRead handles the whole request.
    if (!peer.open && m_stalling)
        return;
    // readHandshake returns false when the request is incomplete, when it is rejected, and when
    // the connection died while greetings or clientConnected were being handled.
    if (!peer.open && !readHandshake(peer))
        return;
    // The guard is checked on every pass because handling a frame can emit signals whose slots
    // drop the socket.
    while (!peer.gone && peer.socket) {
        wswire::Frame frame;
        const wswire::DecodeStatus status = wswire::takeFrame(peer.buffer, frame);
        if (status == wswire::DecodeStatus::Incomplete)
            return;
        if (status == wswire::DecodeStatus::Invalid) {
            peer.socket->write(wswire::encodeClose(kProtocolError));
            // disconnectFromHost lets the queued close frame be written before the socket closes.
            peer.socket->disconnectFromHost();
            return;
        }
        handleFrame(peer, frame);
    }
}

bool ScriptedServer::readHandshake(Peer& peer)
{
    wswire::HandshakeRequest request;
    // Frames the client sent right after its request stay in peer.buffer for the frame loop in
    // readFrom.
    switch (wswire::takeHandshake(peer.buffer, request)) {
    case wswire::HandshakeStatus::Incomplete:
        return false;
    case wswire::HandshakeStatus::Invalid:
        peer.socket->write(wswire::badRequestResponse());
        peer.socket->disconnectFromHost();
        return false;
    case wswire::HandshakeStatus::Complete:
        break;
    }
    peer.socket->write(wswire::handshakeResponse(request.key));
    peer.open = true;
    ++m_handshakes;
    m_paths.append(request.path);
    // Greetings are written before clientConnected is emitted. A silent server completes the
    // handshake but greets nobody.
    if (!m_silent) {
        for (const ScriptedMessage& message : std::as_const(m_greetings))
            send(peer, message);
    }
    Q_EMIT clientConnected();
    return !peer.gone && peer.socket;
}

void ScriptedServer::handleFrame(Peer& peer, const wswire::Frame& frame)
{
    // Control frames are handled at once, even between the fragments of a data message, because
    // they never touch messageOpcode.
    const quint8 opcode = frame.opcode;
    const QByteArray& payload = frame.payload;
    switch (opcode) {
    case wswire::Ping:
        ++m_pings;
        // A ping is counted and signalled even when no pong is sent.
        if (!m_silent && !peer.closeSent)
            peer.socket->write(wswire::encodeFrame(wswire::Pong, payload));
        Q_EMIT pingReceived();
        return;
    case wswire::Pong:
        return;
    case wswire::Close: {
        const quint16 code = wswire::closeCode(payload);
        m_lastCloseCode = code;
        if (!peer.closeSent) {
            // Echoes the client's code. A close that carried no code gets an empty close frame
            // back rather than one stating 1005.
            peer.socket->write(code == wswire::kNoStatusCode ? wswire::encodeFrame(wswire::Close, {})
                                                             : wswire::encodeClose(code));
            peer.closeSent = true;
        }
        peer.socket->disconnectFromHost();
        Q_EMIT closeReceived(code);
        return;
    }
    default:
        break;
    }
    // Data frames: a message is one final frame, or a first frame and continuations.
    const bool continuation = opcode == wswire::Continuation;
    // Example: a Text frame without fin followed by another Text frame, or a Continuation with no
    // message open, ends the connection with 1002.
    if (continuation != (peer.messageOpcode != 0)) {
        peer.socket->write(wswire::encodeClose(kProtocolError));
        peer.socket->disconnectFromHost();
        return;
    }
    if (continuation) {
        if (peer.fragments.size() + payload.size() > wswire::kMaxPayloadBytes) {
            peer.socket->write(wswire::encodeClose(kMessageTooBig));
            peer.socket->disconnectFromHost();
            return;
        }
        peer.fragments.append(payload);
    } else {
        peer.messageOpcode = opcode;
        peer.fragments = payload;
    }
    // Non-final frames only accumulate. The message is dispatched once fin arrives.
    if (!frame.fin)
        return;
    const quint8 messageOpcode = peer.messageOpcode;
    // The fragment state is reset before dispatch so that the next frame starts a new message.
    const QByteArray message = std::exchange(peer.fragments, {});
    peer.messageOpcode = 0;
    handleMessage(peer, messageOpcode, message);
}

void ScriptedServer::handleMessage(Peer& peer, quint8 opcode, const QByteArray& payload)
{
    if (opcode == wswire::Binary) {
        m_binaries.append(payload);
        Q_EMIT binaryReceived(payload);
        return;
    }
    // Every non-binary message is treated as text. Invalid UTF-8 is replaced rather than rejected.
    const QString text = QString::fromUtf8(payload);
    m_texts.append(text);
    Q_EMIT textReceived(text);
    // Texts are recorded and signalled even when no reply can follow.
    if (m_silent || peer.gone || !peer.socket || peer.closeSent)
        return;
    // Empty frames (openings, keep-alives) take no turn and no catch-all answer.
    if (!text.isEmpty() && peer.turnsTaken < m_turns.size()) {
        // The turn index is advanced before replying, so each turn is used once per connection.
        const ScriptedAnswer& turn = m_turns.at(peer.turnsTaken++);
        // The word is kept before the reply, so the turn's own replies can already fill the
        // "{name}" hole.
        if (!turn.keep.isEmpty())
            keepWord(peer, turn.keep, text);
        // Index -1 means no round counting. The empty match leaves nothing for "{*}" and "{#}".
        reply(peer, turn, -1, {});
        return;
    }
    if (const auto [index, match] = answerFor(peer, text); index >= 0) {
        reply(peer, m_answers.at(index), index, match);
        return;
    }
    if (!text.isEmpty()) {
        m_unanswered.append(text);
        // A line nothing answered is recorded even when m_otherwise is empty. The catch-all has no
        // needs and no changes.
        reply(peer, ScriptedAnswer {{}, m_otherwise, {}, {}, {}, {}, {}, {}}, -1, {});
    }
}

void ScriptedServer::keepWord(Peer& peer, const QString& word, const QString& text)
{
    // Example: connection A keeps "Bob" and registers its world under "bob". Connection B later
    // keeps "BOB", adopts A's world with its counters and answer uses, and returns before its own
    // spelling replaces "Bob".
    if (word == m_worldWord) {
        std::shared_ptr<World>& kept = m_worlds[text.toLower()];
        if (!kept) {
            kept = peer.world;
        } else if (kept != peer.world) {
            // Words kept before this one on the connection go along; the character keeps
            // the spelling it first came with.
            for (auto it = peer.world->values.words.cbegin(); it != peer.world->values.words.cend(); ++it)
                kept->values.words.insert(it.key(), it.value());
            peer.world = kept;
            return;
        }
    }
    // The word is stored already escaped so that fill can insert it into markup or JSON as it is.
    peer.world->values.words.insert(word, scriptvalues::escaped(text));
}

// Rank is 2 for an exact line and 1 with holes, plus 2 when bound to a place. So a place-bound
// line with holes (3) beats an exact line held anywhere (2). The strict comparison keeps the first
// of equal answers, and an answer whose needs fail is skipped, so a lower rank can still win.
std::pair<qsizetype, scriptvalues::Match> ScriptedServer::answerFor(const Peer& peer, const QString& text) const
{
    // Held here before held anywhere, then exact before with holes; the first of equals
    // whose needs are met wins.
    qsizetype best = -1;
    int bestRank = 0;
    scriptvalues::Match bestMatch;
    for (qsizetype i = 0; i < m_answers.size(); ++i) {
        const ScriptedAnswer& answer = m_answers.at(i);
        if (!answer.place.isEmpty() && answer.place != peer.place)
            continue;
        const std::optional<scriptvalues::Match> match = scriptvalues::match(answer.line, text);
        if (!match)
            continue;
        const int rank = match->rank + (answer.place.isEmpty() ? 0 : 2);
        if (rank > bestRank && scriptvalues::holds(answer.needs, peer.world->values, *match)) {
            best = i;
            bestRank = rank;
            bestMatch = *match;
        }
    }
    return {best, bestMatch};
}

void ScriptedServer::reply(Peer& peer, const ScriptedAnswer& answer, qsizetype index, const scriptvalues::Match& match)
{
    const QList<ScriptedMessage>* round = &answer.replies;
    World& world = *peer.world;
    // Worked case with later rounds [R1, R2]: use counts 0, 1, 2, 3 pick replies, R1, R2, R2,
    // storing 1, 2, 3, 3. Turns and the catch-all (index -1) always use `replies`.
    if (index >= 0 && !answer.laterRounds.isEmpty()) {
        const qsizetype used = world.answerUses.value(index);
        if (used > 0)
            round = &answer.laterRounds.at(std::min(used, answer.laterRounds.size()) - 1);
        world.answerUses.insert(index, std::min(used + 1, answer.laterRounds.size() + 1));
    }
    // Changes come first, so the replies show the counters after the change.
    scriptvalues::apply(answer.changes, world.values, match);
    int delayMs = 0;
    // Each message is copied, so filling never alters the script. Pauses add up from now: A, pause
    // 500, B, pause 300, C sends A at once, B at 500 ms and C at 800 ms.
    for (ScriptedMessage message : *round) {
        if (message.kind == ScriptedMessage::Kind::Pause) {
            delayMs += std::max(message.pauseMs, 0);
            continue;
        }
        if (message.kind == ScriptedMessage::Kind::Text)
            message.data = scriptvalues::fill(QString::fromUtf8(message.data), world.values, m_pieces, match).toUtf8();
        if (delayMs > 0)
            sendLater(peer, message, delayMs);
        else
            send(peer, message);
    }
    // The move takes effect after the replies are queued, so it decides where the next line is
    // matched.
    if (!answer.moveTo.isEmpty())
        peer.place = answer.moveTo;
}

// The lambda looks the peer up again by socket when it fires, rather than keeping the reference,
// because the record may have been purged by then. m_silent is read at that moment, not when the
// timer was started.
void ScriptedServer::sendLater(Peer& peer, const ScriptedMessage& message, int delayMs)
{
    // Bound to the socket: nothing goes out once the connection has gone.
    QTimer::singleShot(delayMs, peer.socket.data(), [this, socket = peer.socket, message] {
        if (m_silent)
            return;
        for (const auto& p : m_peers) {
            if (p->socket == socket && !p->gone)
                send(*p, message);
        }
    });
}

void ScriptedServer::send(Peer& peer, const ScriptedMessage& message)
{
    // Does not look at m_silent; callers decide that. Messages to a peer that already sent close
    // are dropped.
    if (!peer.socket || peer.closeSent || message.kind == ScriptedMessage::Kind::Pause)
        return;
    const quint8 opcode = message.kind == ScriptedMessage::Kind::Text ? wswire::Text : wswire::Binary;
    peer.socket->write(wswire::encodeFrame(opcode, message.data));
}

void ScriptedServer::forget(QTcpSocket* socket)
{
    for (const auto& peer : m_peers) {
        if (peer->socket != socket || peer->gone)
            continue;
        // Later readFrom calls and delayed sends skip the peer from now on.
        peer->gone = true;
        const bool wasOpen = peer->open;
        socket->deleteLater();
        // Drop the record later: the peer may be in the middle of reading a frame.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // One purge removes every gone peer. It first disconnects each peer's socket from
                // this server so no slot can run on a freed Peer, which also makes any extra
                // queued purges harmless.
                std::erase_if(m_peers, [this](const auto& p) {
                    if (p->gone && p->socket)
                        p->socket->disconnect(this);
                    return p->gone;
                });
            },
            Qt::QueuedConnection);
        // Only connections that finished the handshake report a disconnection.
        if (wasOpen)
            Q_EMIT clientDisconnected();
        return;
    }
}

ScriptedServer::Peer* ScriptedServer::newestOpenPeer()
{
    // Scans from the back, so the most recently accepted usable connection wins.
    for (auto it = m_peers.rbegin(); it != m_peers.rend(); ++it) {
        Peer& peer = **it;
        if (peer.open && !peer.gone && !peer.closeSent && peer.socket)
            return &peer;
    }
    return nullptr;
}
