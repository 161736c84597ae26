/*
 * Tests which fields take part in equality for the world record types: scene figures, guild chat
 * items, session phases and sessions, plus the default combat state. Each test builds two values
 * that differ in one field and checks whether they compare equal. This shows which members count
 * toward equality and which are ignored, such as sprites. The tests run without a GUI.
 */
#include "world/CombatState.h"
#include "world/SceneFigures.h"
#include "world/Sessions.h"
#include "world/SocialEvents.h"

#include <QTest>

class TestWorldRecords final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sceneFigureEquality()
    {
        using State = SceneNPC::TransitionState;
        SceneNPC a;
        a.id = QStringLiteral("ra-0");
        a.keyword = QStringLiteral("guard");
        a.title = QStringLiteral("a guard");
        // b starts as a copy of a, so the sprite is its only difference, and the equal comparison
        // shows that spriteInfo is excluded from equality.
        SceneNPC b = a;
        SpriteManager::SpriteInfo sprite;
        sprite.file = QStringLiteral("guard.png");
        b.spriteInfo = sprite;
        QCOMPARE(a, b); // the sprite takes no part

        a.transitionState = State::entering(Direction::north);
        // Both values are in the entering case, so only the direction differs, and the inequality
        // shows that the direction payload counts.
        b.transitionState = State::entering(Direction::south);
        QVERIFY(a != b);
        QVERIFY(State::entering(Direction::north) != State::leaving(Direction::north));
        QCOMPARE(State::present(), State::present());

        const ScenePC one {QStringLiteral("p1"), QStringLiteral("Ann"), std::nullopt};
        // This differs from one only in the optional sprite, so ScenePC equality also ignores the
        // sprite, while the id does count.
        const ScenePC two {QStringLiteral("p1"), QStringLiteral("Ann"), sprite};
        QCOMPARE(one, two);
        QVERIFY(one != (ScenePC {QStringLiteral("p2"), QStringLiteral("Ann"), std::nullopt}));
    }

    void guildChatItemEquality()
    {
        const GuildChatItem dividerA {4, GuildChatItem::Kind::divider()};
        const GuildChatItem dividerB {4, GuildChatItem::Kind::divider()};
        const GuildChatItem line {4, GuildChatItem::Kind::line(QStringLiteral("Ann"), QStringLiteral("hi"), 10)};
        QCOMPARE(dividerA, dividerB);
        QVERIFY(dividerA != line);
        // The leading number takes part in equality even when the kind is the same divider.
        QVERIFY((GuildChatItem {5, GuildChatItem::Kind::divider()}) != dividerA);
        QCOMPARE(line, (GuildChatItem {4, GuildChatItem::Kind::line(QStringLiteral("Ann"), QStringLiteral("hi"), 10)}));
        // Only the third argument to line differs (10 against 11), so every part of the line
        // payload counts.
        QVERIFY(line != (GuildChatItem {4, GuildChatItem::Kind::line(QStringLiteral("Ann"), QStringLiteral("hi"), 11)}));
    }

    void sessionPhasesCompareByCaseAndPayload()
    {
        QCOMPARE(SessionPhase::loading(), SessionPhase::loading());
        QVERIFY(SessionPhase::loading() != SessionPhase::error());
        QVERIFY(SessionPhase::content(QStringLiteral("a")) != SessionPhase::content(QStringLiteral("b")));
        QVERIFY(FingerSession::Phase::content({QStringLiteral("a")}) != FingerSession::Phase::loading());

        const QUuid id = QUuid::createUuid();
        const ReadingSession reading {id, QStringLiteral("Sign"), SessionPhase::loading()};
        QCOMPARE(reading, (ReadingSession {id, QStringLiteral("Sign"), SessionPhase::loading()}));
        // Only a fresh UUID differs here, so the session id takes part in equality.
        QVERIFY(reading != (ReadingSession {QUuid::createUuid(), QStringLiteral("Sign"), SessionPhase::loading()}));
    }

    void combatStartsOutOfCombatInTheDistantPast()
    {
        const CombatState state;
        QVERIFY(!state.isInCombat);
        QCOMPARE(state.lastEvent, (CombatState::CombatEvent {CombatState::CombatEventType::none, 0}));
        QVERIFY(state.lastEventTime.isValid());
        // The default time is valid yet earlier than the Unix epoch in UTC, so it sorts before any
        // clock reading taken now.
        QVERIFY(state.lastEventTime < QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    }
};

QTEST_GUILESS_MAIN(TestWorldRecords)
#include "TestWorldRecords.moc"
