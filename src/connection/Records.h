#pragma once

// Every data-frame payload record.
#include "connection/InventoryRecords.h"
#include "connection/ScoreRecords.h"
#include "connection/SkillRecords.h"
#include "connection/QuestRecords.h"
#include "connection/BankRecords.h"
#include "connection/SocialRecords.h"
#include "connection/GuildRecords.h"
#include "connection/RoomActions.h"
#include "connection/CombatRecords.h"
#include "connection/ContainerRecords.h"
#include "connection/WorldTime.h"
