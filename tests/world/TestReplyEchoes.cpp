/*
 * Checks how WorldState holds back server answers to commands it sent itself, and how some typed
 * commands drop cached frames. Arming score, quests, finger or block-list echoes makes later claim
 * calls pick one event from a batch, returning its index or nullopt. A set of already-claimed
 * indexes lets several claims share a batch without taking the same event twice. Arms expire 4.5 s
 * after the last arm through the fake scheduler, and a logout clears them.
 */
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
ServerEvent plain(const QString& html)
{
    return PlainTextEvent {html};
}
ServerEvent paged(const QString& html)
{
    return PagedContentEvent {html};
}
ServerEvent questsFrame()
{
    return QuestsEvent {CharacterQuests {}};
}

// A plain text of this form is taken as a score answer.
const QString kScoreText = QStringLiteral("You have 40/40 hit and 90/90 endurance points.");
} // namespace

// The score, quests and block-list answers held back from the scrollback, and the frames
// that commands make stale.
class TestReplyEchoes final : public QObject {
    Q_OBJECT
private:
    // The sender lambda captures this, so it must not outlive the fixture it appends to.
    struct Fixture {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};
        QStringList sent;

        WorldState::SendCommand sender()
        {
            return [this](const QString& line) { sent.append(line); };
        }
    };

private Q_SLOTS:
    // Two arms count to 2. A batch holding a heading and two score texts takes one echo, at index
    // 1, the first score text. The second claim removes the key and its expiry task, and with
    // nothing left armed the third claim returns nullopt.
    void twoScoreCommandsSwallowTwoEchoes()
    {
        Fixture f;
        f.world.armInfoEcho(InfoSurface::score);
        f.world.armInfoEcho(InfoSurface::score);
        QCOMPARE(f.world.armedInfoEchoes().value(InfoSurface::score), 2);
        // One echo per batch, however many score texts it holds.
        const QList<ServerEvent> first {plain(QStringLiteral("Your score:")), plain(kScoreText), plain(kScoreText)};
        QCOMPARE(f.world.claimInfoEcho(first, {}), std::optional<qsizetype>(1));
        QCOMPARE(f.world.armedInfoEchoes().value(InfoSurface::score), 1);
        QCOMPARE(f.world.claimInfoEcho({plain(kScoreText)}, {}), std::optional<qsizetype>(0));
        QVERIFY(!f.world.armedInfoEchoes().contains(InfoSurface::score));
        QVERIFY(!f.world.infoEchoExpiryTasks().contains(InfoSurface::score));
        QCOMPARE(f.scheduler.pendingCount(), 0);
        QCOMPARE(f.world.claimInfoEcho({plain(kScoreText)}, {}), std::nullopt);
    }

    // The second arm at 3 s restarts the shared expiry. One claim spends one arm, and the other
    // lapses exactly 4500 ms after the restart.
    void anUnansweredScoreArmGoesWithTheRestartedExpiry()
    {
        Fixture f;
        f.world.armInfoEcho(InfoSurface::score);
        f.scheduler.advance(3s);
        f.world.armInfoEcho(InfoSurface::score);
        QCOMPARE(f.world.claimInfoEcho({plain(kScoreText)}, {}), std::optional<qsizetype>(0));
        f.scheduler.advance(4499ms);
        QCOMPARE(f.world.armedInfoEchoes().value(InfoSurface::score), 1);
        f.scheduler.advance(1ms);
        QVERIFY(f.world.armedInfoEchoes().isEmpty());
        QCOMPARE(f.world.claimInfoEcho({plain(kScoreText)}, {}), std::nullopt);
    }

    // A quests echo is claimed only if a quests frame was seen since arming, in the same batch or
    // an earlier one. A claim clears that seen flag.
    void theQuestsEchoWaitsForItsFrame()
    {
        Fixture f;
        f.world.armInfoEcho(InfoSurface::quests);
        // Without a quests frame the paged text goes to the scrollback.
        QCOMPARE(f.world.claimInfoEcho({paged(QStringLiteral("Quests:"))}, {}), std::nullopt);
        // A frame later in the same batch still counts.
        QCOMPARE(f.world.claimInfoEcho({paged(QStringLiteral("Quests:")), questsFrame()}, {}), std::optional<qsizetype>(0));
        QVERIFY(!f.world.questsFrameSeenForArm());
        QVERIFY(f.world.armedInfoEchoes().isEmpty());

        // A frame in an earlier batch counts too.
        f.world.armInfoEcho(InfoSurface::quests);
        QCOMPARE(f.world.claimInfoEcho({questsFrame()}, {}), std::nullopt);
        QVERIFY(f.world.questsFrameSeenForArm());
        // The plain score text at index 0 is skipped, and the paged quests text at index 1 is
        // taken.
        QCOMPARE(f.world.claimInfoEcho({plain(kScoreText), paged(QStringLiteral("Quests:"))}, {}), std::optional<qsizetype>(1));

        // Expiry clears the seen frame with the arm.
        f.world.armInfoEcho(InfoSurface::quests);
        QCOMPARE(f.world.claimInfoEcho({questsFrame()}, {}), std::nullopt);
        f.scheduler.advance(4500ms);
        QVERIFY(!f.world.questsFrameSeenForArm());
        QVERIFY(f.world.armedInfoEchoes().isEmpty());
    }

    // Finger, score and block-list echoes are all armed, and priming the block list sends its
    // command through the fixture's sender.
    void echoesSkipWhatAnEarlierClaimTook()
    {
        Fixture f;
        f.world.beginFinger(QStringLiteral("ann"));
        f.world.armInfoEcho(InfoSurface::score);
        f.world.primeBlockList(f.sender());
        QCOMPARE(f.sent, QStringList {QStringLiteral("block list")});
        QVERIFY(f.world.blocksPrimeEchoArmed());

        // One plain text that would answer all three goes to the first claim only.
        const QString both = QStringLiteral("Blocked: endurance points.");
        const QList<ServerEvent> batch {plain(both)};
        QSet<qsizetype> claimed;
        // The finger claim runs first, and its index is passed on so later claims skip that event.
        if (auto index = f.world.claimFingerReply(batch))
            claimed.insert(*index);
        QCOMPARE(claimed, QSet<qsizetype> {0});
        QCOMPARE(f.world.claimInfoEcho(batch, claimed), std::nullopt);
        QCOMPARE(f.world.claimBlockListEcho(batch, claimed), std::nullopt);

        // In a fresh batch the info claim takes index 0, and the block-list claim, told that 0 is
        // taken, takes the real list at 1.
        const QList<ServerEvent> next {plain(both), plain(QStringLiteral("<b>Blocked:</b> Ann"))};
        QCOMPARE(f.world.claimInfoEcho(next, {}), std::optional<qsizetype>(0));
        QCOMPARE(f.world.claimBlockListEcho(next, {0}), std::optional<qsizetype>(1));
    }

    // A row should be claimed when its text is the no-blocks reply (surrounding spaces and a
    // trailing break are tolerated), a Blocked: list even with markup around the label, or the
    // unavailable reply. Extra text after the no-blocks sentence is not claimed.
    void blockListEchoes_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("claimed");
        QTest::addRow("nobody") << "  You have not blocked anyone.<br>" << true;
        QTest::addRow("a list") << "<span>Blocked:</span> Ann, Bob" << true;
        QTest::addRow("unavailable") << "That command is not available." << true;
        QTest::addRow("other text") << "You have not blocked anyone. Yet." << false;
    }

    void blockListEchoes()
    {
        QFETCH(QString, html);
        QFETCH(bool, claimed);
        Fixture f;
        f.world.primeBlockList(f.sender());
        const QList<ServerEvent> batch {paged(html), plain(html)};
        // Only the plain copy at index 1 is expected to be taken, not the paged one at 0. A
        // claimed row disarms the echo, and an unclaimed one leaves it armed.
        QCOMPARE(f.world.claimBlockListEcho(batch, {}), claimed ? std::optional<qsizetype>(1) : std::nullopt);
        QCOMPARE(f.world.blocksPrimeEchoArmed(), !claimed);
        // Only the first answer is held back.
        QCOMPARE(f.world.claimBlockListEcho(batch, {}), std::nullopt);
    }

    // The block-list arm lapses exactly 4500 ms after priming, and afterwards a matching text is
    // left alone.
    void theBlockListEchoDisarmsAfterTheTimeout()
    {
        Fixture f;
        f.world.primeBlockList(f.sender());
        f.scheduler.advance(4499ms);
        QVERIFY(f.world.blocksPrimeEchoArmed());
        f.scheduler.advance(1ms);
        QVERIFY(!f.world.blocksPrimeEchoArmed());
        QCOMPARE(f.world.claimBlockListEcho({plain(QStringLiteral("Blocked: Ann"))}, {}), std::nullopt);
    }

    void logoutDisarmsTheEchoes()
    {
        Fixture f;
        f.world.armInfoEcho(InfoSurface::score);
        f.world.armInfoEcho(InfoSurface::quests);
        f.world.primeBlockList(f.sender());
        // Logout clears every arm and cancels the scheduled expiry tasks.
        f.world.resetForLogout();
        QVERIFY(f.world.armedInfoEchoes().isEmpty());
        QVERIFY(!f.world.blocksPrimeEchoArmed());
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }

    // Matching trims leading spaces, ignores case and needs the whole first word, so "buyer" drops
    // nothing. Buy and tan drop inventory, level and advance drop score, and practice drops score
    // and skills. Score itself and a blank line drop nothing.
    void commandsDropStaleFrames_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("inventoryDropped");
        QTest::addColumn<bool>("scoreDropped");
        QTest::addColumn<bool>("skillsDropped");
        QTest::addRow("buy") << "  BUY sword" << true << false << false;
        QTest::addRow("tan") << "tan hide" << true << false << false;
        QTest::addRow("only a prefix") << "buyer" << false << false << false;
        QTest::addRow("score") << "score" << false << false << false;
        QTest::addRow("level") << "level" << false << true << false;
        QTest::addRow("advance") << "advance  now" << false << true << false;
        QTest::addRow("practice") << "practice kick" << false << true << true;
        QTest::addRow("empty") << "   " << false << false << false;
    }

    void commandsDropStaleFrames()
    {
        QFETCH(QString, command);
        QFETCH(bool, inventoryDropped);
        QFETCH(bool, scoreDropped);
        QFETCH(bool, skillsDropped);
        Fixture f;
        f.world.characterInventory = CharacterInventory {};
        f.world.characterScore = CharacterScore {};
        f.world.characterSkills = CharacterSkills {};
        // Only these two calls run, so the skills column is dropped by invalidateScoreIfNeeded.
        f.world.invalidateInventoryIfNeeded(command);
        f.world.invalidateScoreIfNeeded(command);
        QCOMPARE(!f.world.characterInventory->has_value(), inventoryDropped);
        QCOMPARE(!f.world.characterScore->has_value(), scoreDropped);
        QCOMPARE(!f.world.characterSkills->has_value(), skillsDropped);
    }

    // Skills that carry spell data survive a practice command, unlike the plain frame in the row
    // above.
    void practiceKeepsSkillsWithSpellData()
    {
        Fixture f;
        CharacterSkills skills;
        skills.hasSpellData = true;
        f.world.characterSkills = skills;
        f.world.invalidateScoreIfNeeded(QStringLiteral("practice"));
        QVERIFY(f.world.characterSkills->has_value());
    }
};

QTEST_GUILESS_MAIN(TestReplyEchoes)
#include "TestReplyEchoes.moc"
