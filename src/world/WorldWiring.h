#pragma once

class MUDConnection;
class WorldState;

// Hands every batch of server events that the connection lets through (the sign-in
// flow has had its look) to the world model, one message as one batch. The model is
// held weakly: once it is gone, batches are dropped. Replaces any earlier handler.
void connectWorld(MUDConnection& connection, WorldState& world);
