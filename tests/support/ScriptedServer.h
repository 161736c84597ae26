#pragma once

#include "support/ScriptValues.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;
namespace wswire {
struct Frame;
}

// One message the server sends: a text frame or a binary frame; or a pause, after which
// the rest of an answer goes out.
struct ScriptedMessage {
    enum class Kind { Text, Binary, Pause };
    Kind kind = Kind::Text;
    QByteArray data;
    int pauseMs = 0;

    static ScriptedMessage text(const QString& text) { return {Kind::Text, text.toUtf8(), 0}; }
    static ScriptedMessage binary(const QByteArray& bytes) { return {Kind::Binary, bytes, 0}; }
    static ScriptedMessage pause(int ms) { return {Kind::Pause, {}, ms}; }
};

// One scripted answer: the replies to a received line equal to `line`, given only while
// the connection is in `place` (anywhere when empty); afterwards the connection is in
// `moveTo` (unchanged when empty): a small map of rooms. A "*" in the line takes any text
// and a word "#" a whole number; the holes of the replies are filled as ScriptValues.h
// says ("{*}" for the text, escaped, "{now}" for the time of sending). With later rounds,
// a connection's second use of the answer gets the first of them instead of `replies`,
// its third use the second, and so on; the last round answers every use after that.
// An answer with needs holds only while the connection's counters meet them (the next
// answer for the line takes it otherwise); its changes are made before its replies are
// filled in. A turn may keep what it received as a word of the connection.
struct ScriptedAnswer {
    QString line;
    QList<ScriptedMessage> replies;
    QString place;
    QString moveTo;
    QList<QList<ScriptedMessage>> laterRounds;
    QList<scriptvalues::Need> needs;
    QList<scriptvalues::Change> changes;
    QString keep;
};

// A scripted WebSocket game server on 127.0.0.1 with an ephemeral port. It speaks
// the wire protocol itself (over QTcpServer) so that it can misbehave on purpose:
// drop sockets, refuse connections, and stay silent, even to pings. It records what
// it receives and answers with scripted messages; the test decides what they mean.
class ScriptedServer final : public QObject {
    Q_OBJECT
public:
    explicit ScriptedServer(QObject* parent = nullptr);
    ~ScriptedServer() override;

    // Starts listening on 127.0.0.1 (an ephemeral port unless one is given); false
    // when the port could not be bound.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    QUrl url(const QString& path = QStringLiteral("/echo")) const;

    // The script. Greetings go to every new connection right after the handshake;
    // an answer goes out each time a text frame equal to its line arrives.
    void greetWith(const QList<ScriptedMessage>& messages);
    void answer(const QString& line, const QList<ScriptedMessage>& replies);
    // Answers that hold in one place win over those that hold anywhere.
    void answer(const ScriptedAnswer& answer);
    // A turn answers the next line a connection sends, whatever it says: the first turn
    // its first non-empty line, the second its second, and so on (a login dialogue that
    // takes any name and password). Once a connection has used the turns, its lines go
    // to the answers.
    void answerInTurn(const QList<ScriptedMessage>& replies, const QString& moveTo = QString());
    void answerInTurn(const ScriptedAnswer& turn);
    // Answers every non-empty line that no turn and no answer takes.
    void answerOtherwise(const QList<ScriptedMessage>& replies);
    // The counters every new connection starts with, and the named pieces of text the
    // replies are filled in from (ScriptValues.h).
    void startCountersAt(const QHash<QString, qint64>& counters) { m_startCounters = counters; }
    void usePieces(const QHash<QString, QString>& pieces) { m_pieces = pieces; }
    // A connection that keeps `word` (a character's name) takes up the world of every
    // earlier connection that kept the same word, ignoring case: its counters, how often
    // it used each answer and the word as first spelt, for as long as the server runs.
    // Empty: every connection starts afresh.
    void keepWorldsBy(const QString& word) { m_worldWord = word; }
    void clearScript();

    // Refusing closes the listening port (connections fail at once); switching it off
    // listens again on the same port. Open connections are not affected.
    void setRefusing(bool refusing);
    bool isRefusing() const { return m_refusing; }
    // A silent server completes handshakes but then sends nothing: no greetings, no
    // answers, no pongs. It still answers a close frame, which ends the connection.
    void setSilent(bool silent);
    bool isSilent() const { return m_silent; }
    // A stalling server accepts TCP connections but never answers their handshake.
    void setStalling(bool stalling) { m_stalling = stalling; }

    // Actions on the newest open connection; false when there is none. A fragment
    // size above 0 splits the text into continuation frames of at most that many bytes.
    bool sendText(const QString& text, int fragmentBytes = 0);
    // The same with bytes that need not be UTF-8, cut where they fall.
    bool sendTextBytes(const QByteArray& bytes, int fragmentBytes = 0);
    // Every message in one write, as a server that sends a burst at once: the socket
    // hands the client as much as the system takes each time.
    bool sendTexts(const QStringList& texts);
    bool sendBinary(const QByteArray& bytes);
    bool sendClose(quint16 code);
    // Aborts the newest connection without a close frame.
    bool dropConnection();
    void dropAll();

    QStringList receivedTexts() const { return m_texts; }
    // The lines no turn and no answer took, which the catch-all answered.
    QStringList unansweredTexts() const { return m_unanswered; }
    QList<QByteArray> receivedBinaries() const { return m_binaries; }
    QStringList requestPaths() const { return m_paths; }
    // Completed handshakes since listen().
    int connectionCount() const { return m_handshakes; }
    // Accepted TCP connections since listen(), handshake or not.
    int acceptedCount() const { return m_accepted; }
    int openConnectionCount() const;
    int pingCount() const { return m_pings; }
    // The code of the last close frame a client sent (1005 when it had none).
    std::optional<quint16> lastCloseCode() const { return m_lastCloseCode; }

Q_SIGNALS:
    void clientConnected();
    void textReceived(const QString& text);
    void binaryReceived(const QByteArray& bytes);
    void pingReceived();
    void closeReceived(quint16 code);
    void clientDisconnected();

private:
    struct Peer;
    struct World;

    void acceptPending();
    void readFrom(Peer& peer);
    bool readHandshake(Peer& peer);
    void handleFrame(Peer& peer, const wswire::Frame& frame);
    void handleMessage(Peer& peer, quint8 opcode, const QByteArray& payload);
    void send(Peer& peer, const ScriptedMessage& message);
    void reply(Peer& peer, const ScriptedAnswer& answer, qsizetype index, const scriptvalues::Match& match);
    void sendLater(Peer& peer, const ScriptedMessage& message, int delayMs);
    // The index in m_answers of the answer for `text` (or -1) and how it matched.
    std::pair<qsizetype, scriptvalues::Match> answerFor(const Peer& peer, const QString& text) const;
    void keepWord(Peer& peer, const QString& word, const QString& text);
    void forget(QTcpSocket* socket);
    Peer* newestOpenPeer();

    QTcpServer m_server;
    quint16 m_port = 0;
    bool m_refusing = false;
    bool m_silent = false;
    bool m_stalling = false;
    QList<ScriptedMessage> m_greetings;
    QList<ScriptedAnswer> m_answers;
    QList<ScriptedAnswer> m_turns;
    QList<ScriptedMessage> m_otherwise;
    QHash<QString, qint64> m_startCounters;
    QHash<QString, QString> m_pieces;
    QString m_worldWord;
    QHash<QString, std::shared_ptr<World>> m_worlds; // by the kept word, lower-cased
    std::vector<std::unique_ptr<Peer>> m_peers;

    QStringList m_texts;
    QStringList m_unanswered;
    QList<QByteArray> m_binaries;
    QStringList m_paths;
    int m_handshakes = 0;
    int m_accepted = 0;
    int m_pings = 0;
    std::optional<quint16> m_lastCloseCode;
};
