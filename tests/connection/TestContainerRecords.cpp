/*
 * Checks the container and tilemap records. Data-driven rows feed JSON texts through a per-type
 * decoder table and expect each text to be accepted or rejected. Separate tests pin the default
 * item count and its round trip, the split of a frame's items into gettable and fixed lists, and
 * that tilemap equality depends on peer order. Each decode row names a type tag that decode() maps
 * to the decoderOf for that record, so a new record type needs both rows with its tag and an entry
 * there.
 */
#include "connection/ContainerRecords.h"

#include "RecordTestKit.h"

#include <QTest>

namespace {
// Collects each item's keyword in list order, so comparing against an expected list also checks
// that the derived lists keep the frame's item order.
QStringList keywords(const QList<ContainerItem>& items)
{
    QStringList out;
    for (const ContainerItem& i : items)
        out << i.keyword;
    return out;
}
} // namespace

class TestContainerRecords final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the record type tag, a case label, the JSON text and whether decoding must
    // succeed. The accepted rows show that coordinates are not bounded by w and h and that an
    // extra tick member is accepted. The rejected ones show that others, you and its y are
    // required, that a peer id must be a string, and that w must be a whole number.
    void decode_data()
    {
        addDecodeColumns();
        const char* t = "TilemapState";
        addDecodeRow(t, "no peers", R"({"w":10,"h":8,"you":{"x":1,"y":2},"others":[]})", true);
        addDecodeRow(t, "peers, negative and outside coordinates", R"({"w":3,"h":3,"you":{"x":-1,"y":7},"others":[{"id":"p1","name":"Bo","x":-4,"y":99}],"tick":5})", true);
        addDecodeRow(t, "no others", R"({"w":10,"h":8,"you":{"x":1,"y":2}})", false);
        addDecodeRow(t, "you null", R"({"w":10,"h":8,"you":null,"others":[]})", false);
        addDecodeRow(t, "you without y", R"({"w":10,"h":8,"you":{"x":1},"others":[]})", false);
        addDecodeRow(t, "peer id as number", R"({"w":10,"h":8,"you":{"x":1,"y":2},"others":[{"id":1,"name":"Bo","x":0,"y":0}]})", false);
        addDecodeRow(t, "w fractional", R"({"w":10.5,"h":8,"you":{"x":1,"y":2},"others":[]})", false);

        // For container frames, count may be absent, null, zero or negative. Open must be a
        // boolean rather than 0, count must be a number rather than a string or bool, gettable is
        // required, and items must be an array rather than null.
        const char* c = "ContainerFrame";
        addDecodeRow(c, "empty items", R"({"container":{"keyword":"chest","title":"a chest","open":true},"items":[]})", true);
        addDecodeRow(c, "count absent, null, zero, negative", R"({"container":{"keyword":"chest","title":"a chest","open":true},"items":[{"keyword":"a","title":"A","gettable":true},{"keyword":"b","title":"B","gettable":true,"count":null},{"keyword":"c","title":"C","gettable":false,"count":0},{"keyword":"d","title":"D","gettable":true,"count":-2,"weight":1}]})", true);
        addDecodeRow(c, "open as 0", R"({"container":{"keyword":"chest","title":"a chest","open":0},"items":[]})", false);
        addDecodeRow(c, "no container", R"({"items":[]})", false);
        addDecodeRow(c, "count as string", R"({"container":{"keyword":"chest","title":"a chest","open":true},"items":[{"keyword":"a","title":"A","gettable":true,"count":"2"}]})", false);
        addDecodeRow(c, "count as bool", R"({"container":{"keyword":"chest","title":"a chest","open":true},"items":[{"keyword":"a","title":"A","gettable":true,"count":true}]})", false);
        addDecodeRow(c, "gettable missing", R"({"container":{"keyword":"chest","title":"a chest","open":true},"items":[{"keyword":"a","title":"A"}]})", false);
        addDecodeRow(c, "items null", R"({"container":{"keyword":"chest","title":"a chest","open":true},"items":null})", false);
    }
    // Sends each row to the decoder registered under its type tag, so these keys must match the
    // tags used in decode_data.
    void decode()
    {
        checkDecodeRow({
            {QStringLiteral("TilemapState"), decoderOf<TilemapState>()},
            {QStringLiteral("ContainerFrame"), decoderOf<ContainerFrame>()},
        });
    }

    // The count field is spliced into an otherwise fixed item text, so the empty byte array yields
    // an item with no count member at all.
    void itemCount_data()
    {
        QTest::addColumn<QByteArray>("countField");
        QTest::addColumn<qint64>("expected");
        QTest::addRow("absent") << QByteArray() << qint64(1);
        QTest::addRow("null") << QByteArray(R"(,"count":null)") << qint64(1);
        QTest::addRow("zero") << QByteArray(R"(,"count":0)") << qint64(0);
        QTest::addRow("negative") << QByteArray(R"(,"count":-3)") << qint64(-3);
        QTest::addRow("five") << QByteArray(R"(,"count":5)") << qint64(5);
    }
    void itemCount()
    {
        QFETCH(QByteArray, countField);
        QFETCH(qint64, expected);
        // Built by concatenation: for the "null" row the text becomes
        // {"keyword":"a","title":"A","gettable":true,"count":null}, which must decode with count
        // 1.
        const auto item = decodeJson<ContainerItem>(R"({"keyword":"a","title":"A","gettable":true)" + countField + "}");
        QVERIFY(item);
        QCOMPARE(item->count, expected);
        // Always written, so an item read without a count writes "count": 1.
        QCOMPARE(item->toJson().value(QStringLiteral("count")), QJsonValue(expected));
    }

    // Five items alternate between gettable and not, so gettableItems must return a, c and e, and
    // fixedItems must return b and d.
    void derivedLists()
    {
        auto item = [](const char* keyword, bool gettable) {
            return ContainerItem {.keyword = QString::fromLatin1(keyword), .title = QStringLiteral("t"), .gettable = gettable};
        };
        const ContainerFrame frame {.container = {QStringLiteral("chest"), QStringLiteral("a chest"), true},
                                    .items = {item("a", true), item("b", false), item("c", true), item("d", false), item("e", true)}};
        QCOMPARE(keywords(frame.gettableItems()), QStringList({"a", "c", "e"}));
        QCOMPARE(keywords(frame.fixedItems()), QStringList({"b", "d"}));

        // A frame built with only its container leaves items defaulted, and both derived lists
        // must then be empty.
        const ContainerFrame empty {.container = frame.container};
        QVERIFY(empty.gettableItems().isEmpty());
        QVERIFY(empty.fixedItems().isEmpty());
    }

    // Two states holding the same peers in swapped order must compare unequal. A state must
    // survive toJson and then fromJson unchanged, and its you object must be written with exactly
    // the keys x and y.
    void tilemapEquality()
    {
        const TilemapPeer a {QStringLiteral("p1"), QStringLiteral("Ann"), 1, 1};
        const TilemapPeer b {QStringLiteral("p2"), QStringLiteral("Bo"), 2, 2};
        const TilemapState one {5, 5, {0, 0}, {a, b}};
        const TilemapState other {5, 5, {0, 0}, {b, a}};
        QVERIFY(!(one == other));
        QCOMPARE(TilemapState::fromJson(one.toJson()), one);
        QCOMPARE(one.toJson().value(QStringLiteral("you")).toObject().keys(), QStringList({"x", "y"}));
    }
};

QTEST_GUILESS_MAIN(TestContainerRecords)
#include "TestContainerRecords.moc"
