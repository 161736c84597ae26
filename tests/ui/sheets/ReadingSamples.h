#pragma once

#include <QString>

// Texts a reading answers with, shared by the reading rules' and the reading sheet's tests.
namespace readingsamples {

// A tavern sign: one preformatted block the parser reads as a sign.
inline const QString kSign = QStringLiteral("<pre>+----------------------+\n"
                                            "|   THE RUSTY LANTERN   |\n"
                                            "|   Rooms to let        |\n"
                                            "|   Ale and stew        |\n"
                                            "+----------------------+</pre>");

// A notice board: a line of prose, then a table of pairs and a usage list.
inline const QString kNotice = QStringLiteral("{cy}By order of the Warden{/}, these are the ferry's terms."
                                              "<pre>Crossing : two coppers\n"
                                              "Hours : dawn until the bell\n"
                                              "Ferryman : Oskar the Silent</pre>"
                                              "Travellers who cannot pay may work the rope."
                                              "<pre>Usage:\n"
                                              "&gt; ring bell         Call the ferryman\n"
                                              "&gt; pay ferryman      Hand over the fare</pre>");

// A book's contents: chapters by number and by word, a prompt line, a tabbed line.
inline const QString kContents = QStringLiteral("<pre>THE ANNALS OF KARNHOLD\n"
                                                "\n"
                                                "  Chapter 1    The Founding of the Hold\n"
                                                "  Chapter two  The Long Winter\n"
                                                "  Chapter 3    The Iron Road\n"
                                                "  Chapters 4-9 are torn out.\n"
                                                "\n"
                                                "Kept by\tthe archivist\n"
                                                "&gt; read chapter 1  (to begin at the beginning)</pre>");

// The sign again, with a chapter mention in another block: the page of lines wins.
inline const QString kSignAndChapter = kSign + QStringLiteral("<pre>See chapter seven for the rules of the house.</pre>");

} // namespace readingsamples
