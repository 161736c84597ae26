#pragma once

#include <QString>

#include <optional>

class FakeHttpService;

// Reads a JSON file of scripted answers for the generated-content service and has a
// service answer from it (POST /api/v1/llm/talk, llm/suggest, llm/ambient):
//   {"talk":    {"<npc keyword>": [<reply>, ...], ...},
//    "ambient": {"<npc keyword>": ["<line>", ...], ...},
//    "suggest": {"<room title>": [{"label": "...", "command": "...", "icon": "..."}, ...]}}
// A reply is a text, or {"reply": "<text>", "hint": {"kind", "target", "label"}}. A
// character's first reply answers the opening message, the second the next, and the
// last every message after it; a character or room the file does not name gets the empty
// answer, as does a body that is not the request's JSON.
namespace servicescript {

// The error ("file: what"), or nothing when the service now answers from the file.
std::optional<QString> apply(const QString& path, FakeHttpService& service);

} // namespace servicescript
