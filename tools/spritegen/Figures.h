#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// Frames are square; figures stand on the bottom row and face west (left).
constexpr int kFrameSize = 32;

enum class Animation { Idle, Walk, Attack, Hit, Death };

QString animationName(Animation animation);
int frameCount(Animation animation);

// A person of the world: players and townsfolk alike.
struct Humanoid {
    enum class Headgear { None, Helmet, Hood, Cap, Pointed };
    enum class Held { Nothing, Sword, Spear, Staff, Ledger, Axe };

    QColor skin;
    QColor hair;
    QColor shirt;
    QColor trousers;
    QColor boots;
    QColor trim;
    int headSize = 7;
    int torsoLength = 9;
    int legLength = 8;
    int bodyWidth = 8;
    bool pointedEars = false;
    bool beard = false;
    bool tusks = false;
    bool longHair = false;
    bool robe = false;
    bool apron = false;
    Headgear headgear = Headgear::None;
    Held held = Held::Nothing;
};

// An animal or monster.
struct Creature {
    enum class Kind { FourLegged, Spider, Crab, Bat, Bird, Fish };

    Kind kind = Kind::FourLegged;
    QColor body;
    QColor belly;
    QColor eye;
    int bodyLength = 14;
    int bodyHeight = 6;
    int legLength = 4;
    int headSize = 5;
    int snout = 2;
    int tail = 6;
    bool ears = true;
    // Ear height for four-legged kinds; neck height for birds.
    int earLength = 2;
    QColor beak = QColor(230, 140, 40);
};

// A horizontal strip of the animation's frames.
QImage humanoidStrip(const Humanoid& figure, Animation animation);
QImage creatureStrip(const Creature& creature, Animation animation);
