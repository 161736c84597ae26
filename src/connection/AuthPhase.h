#pragma once

// The sign-in phase that selects the pre-game screen, in declaration order. The
// sign-in flow keeps the payloads of the first five (the user name, the menu, the
// server's mark-up, the age-gate step); the connection only asks whether a phase
// is inGame.
enum class AuthPhase {
    autoLogin,
    password,
    creationMenu,
    serverMenu,
    ageGate,
    checking,
    fork,
    name,
    signIn,
    entering,
    inGame,
};
