#include "data/Zone.h"
#include "data/ZoneEnums.h"

#include <QTest>

class TestZoneModel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rawValues()
    {
        QCOMPARE(itemTypeFromRawValue(u"ITEM_DRINKCON"), std::optional<ItemType>(ItemType::drinkContainer));
        QVERIFY(!itemTypeFromRawValue(u"item_drinkcon"));
        QCOMPARE(itemTypeFromRawValue(u"unknown"), std::optional<ItemType>(ItemType::unknown));
        QVERIFY(!itemTypeFromRawValue(u"ITEM_UNKNOWN"));
        QCOMPARE(rawValue(ItemType::pipe), QStringLiteral("ITEM_PIPE"));
        QCOMPARE(rawValue(ItemType::unknown), QStringLiteral("unknown"));

        QCOMPARE(exitFlagFromRawValue(u"EX_PICK_PROOF"), std::optional<ExitFlag>(ExitFlag::pickProof));
        QVERIFY(!exitFlagFromRawValue(u"EX_PICKPROOF"));
        QCOMPARE(allExitFlags().size(), 5);
        QCOMPARE(allExitFlags().last(), ExitFlag::hidden);

        QCOMPARE(roomFlagFromRawValue(u"UNIT_FL_PC_NO_ENTER"), std::optional<RoomFlag>(RoomFlag::pcNoEnter));
        QCOMPARE(allRoomFlags().size(), 13);
        QCOMPARE(rawValue(allRoomFlags().last()), QStringLiteral("UNIT_FL_MAGIC"));

        // Every case reads back from its own raw value.
        for (int i = 0; i <= int(ItemType::unknown); ++i)
            QCOMPARE(itemTypeFromRawValue(rawValue(ItemType(i))), std::optional<ItemType>(ItemType(i)));
        for (RoomFlag flag : allRoomFlags())
            QCOMPARE(roomFlagFromRawValue(rawValue(flag)), std::optional<RoomFlag>(flag));
    }

    void sectors()
    {
        QCOMPARE(sectorTypeFromRawValue(13), std::optional<SectorType>(SectorType::ice));
        QVERIFY(!sectorTypeFromRawValue(14));
        QVERIFY(!sectorTypeFromRawValue(-1));
        QCOMPARE(sectorTypeFromZoneConstant(u"SECT_MOUNTAIN"), std::optional<SectorType>(SectorType::mountains));
        QVERIFY(!sectorTypeFromZoneConstant(u"SECT_MOUNTAINS"));
        QCOMPARE(allSectorTypes().size(), 14);
        for (SectorType sector : allSectorTypes()) {
            QCOMPARE(sectorTypeFromRawValue(rawValue(sector)), std::optional<SectorType>(sector));
            QCOMPARE(sectorTypeFromZoneConstant(zoneConstant(sector)), std::optional<SectorType>(sector));
        }
        QCOMPARE(::displayName(SectorType::swim), QStringLiteral("Water (Swim)"));
        QCOMPARE(backdropKey(SectorType::underwater), QStringLiteral("underwater"));
        QCOMPARE(mapTileColor(SectorType::city), QColor::fromRgbF(0.7f, 0.65f, 0.5f));
        QCOMPARE(mapTileColor(SectorType::ice).alphaF(), 1.0f);
    }

    void jsonCoding()
    {
        QCOMPARE(toJson(ItemType::drinkContainer), QJsonValue(QStringLiteral("ITEM_DRINKCON")));
        QCOMPARE(itemTypeFromJson(QJsonValue(QStringLiteral("unknown"))), std::optional<ItemType>(ItemType::unknown));
        QCOMPARE(exitFlagFromJson(toJson(ExitFlag::pickProof)), std::optional<ExitFlag>(ExitFlag::pickProof));
        QCOMPARE(roomFlagFromJson(toJson(RoomFlag::sacred)), std::optional<RoomFlag>(RoomFlag::sacred));
        QVERIFY(!roomFlagFromJson(QJsonValue(5)));
        QCOMPARE(toJson(SectorType::ice), QJsonValue(13));
        QCOMPARE(sectorTypeFromJson(QJsonValue(8.0)), std::optional<SectorType>(SectorType::swim));
        QVERIFY(!sectorTypeFromJson(QJsonValue(8.5)));
        QVERIFY(!sectorTypeFromJson(QJsonValue(QStringLiteral("8"))));
        QVERIFY(!sectorTypeFromJson(QJsonValue(14)));
    }

    void backdrop_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("sector");
        QTest::addColumn<QString>("expected");
        QTest::addRow("cave word first") << QStringLiteral("Entrance to the Old Mine") << int(SectorType::city) << QStringLiteral("cave");
        QTest::addRow("list order wins") << QStringLiteral("The Tavern by the Bank") << int(SectorType::field) << QStringLiteral("tavern");
        QTest::addRow("empty title") << QString() << int(SectorType::ice) << QStringLiteral("ice");
        QTest::addRow("inside a longer word") << QStringLiteral("Examine Room") << int(SectorType::inside) << QStringLiteral("cave");
        QTest::addRow("store before inn") << QStringLiteral("The INN STORE") << int(SectorType::city) << QStringLiteral("store");
        QTest::addRow("sector key") << QStringLiteral("Deep Water") << int(SectorType::swim) << QStringLiteral("water_swim");
    }

    void backdrop()
    {
        QFETCH(QString, title);
        QFETCH(int, sector);
        QFETCH(QString, expected);
        QCOMPARE(backdropKey(title, SectorType(sector)), expected);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::addRow("before the at sign") << QStringLiteral("Northern Keep@Keeper") << QStringLiteral("keep") << QStringLiteral("Northern Keep");
        QTest::addRow("blank before the at sign") << QStringLiteral("  @more") << QStringLiteral("westwood") << QStringLiteral("Westwood");
        QTest::addRow("empty title") << QString() << QStringLiteral("westwood") << QStringLiteral("Westwood");
        QTest::addRow("trimmed, tabs too") << QStringLiteral("\t Keep \t") << QStringLiteral("k") << QStringLiteral("Keep");
        QTest::addRow("each word of the id") << QString() << QStringLiteral("old WEST wood") << QStringLiteral("Old West Wood");
        QTest::addRow("line breaks are not trimmed") << QStringLiteral("\n") << QStringLiteral("k") << QStringLiteral("\n");
    }

    void displayName()
    {
        QFETCH(QString, title);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        Zone zone;
        zone.title = title;
        zone.id = id;
        QCOMPARE(zone.displayName(), expected);
    }
};

QTEST_GUILESS_MAIN(TestZoneModel)
#include "TestZoneModel.moc"
