/*
 * Holds the German and English texts of the options dialog: its caption and close buttons, then
 * the items of its three pages (general, extras and the prompter display), each with a tooltip
 * where one exists. Each TMessage gives the German text first and the English one second, as the
 * strings show. Every entry is an inline constexpr, so each translation unit that includes the
 * header gets the same object and no table is built at start-up. The two restart notices near the
 * end are plain strings, not TMessage pairs, because they are picked by another rule than the
 * running language.
 */
#pragma once
// The captions, items and tooltips of the options dialog.
#include "text/Messages.h"

namespace lv::gui::opt {

// The caption text starts with a space in the German half, and the dialog shows it exactly as
// written.
inline constexpr TMessage kCaption{" Einstellungen", "Options"};
inline constexpr TMessage kClose{"Schließen", "Close"};
inline constexpr TMessage kCloseHint{"Fenster schließen", "Close the window"};
inline constexpr TMessage kCancelHint{"Schließen, ohne etwas zu ändern",
                                      "Close without changing anything"};

// General
inline constexpr TMessage kPageGeneral{"Allgemein", "General"};
// The label and its tooltip are paired by name, kX with kXHint, and the rest of the file keeps
// that pattern.
inline constexpr TMessage kCopyright{"Copyright:", "Copyright:"};
inline constexpr TMessage kCopyrightHint{"Copyright-Zeichenfolge", "Copyright string"};
// The field is called a track but both texts name a MIDI channel, so the value shown under this
// label is a channel.
inline constexpr TMessage kMelodyTrack{"Midikanal der Melodie:", "Melody midi channel"};
inline constexpr TMessage kMelodyTrackHint{"Midikanal", "Midi channel of the melody"};
inline constexpr TMessage kQuantize{"Quantisierung:", "Quantize window"};
inline constexpr TMessage kQuantizeHint{"Quantisierungsauflösung", "Quantize resolution"};
// Four items in a fixed order, from the coarsest resolution to the finest; any index into this
// array must stay within 0 to 3.
inline constexpr TMessage kQuantizeItems[4] = {{"Viertel", "quarter"},
                                               {"Achtel", "eigth"},
                                               {"Achteltriole", "eigth triola"},
                                               {"Sechzehntel", "sixteenth"}};
inline constexpr TMessage kPlaybackSpeed{"Wiedergabe-Tempo:", "Playback speed"};
// The value is a percentage of the song's own tempo. For example, 50 plays at half speed and 100
// at the song's speed.
inline constexpr TMessage kPlaybackSpeedHint{"Wiedergabe-Tempo in Prozent des Song-Tempos",
                                             "Playback speed in percent of the song's tempo"};
inline constexpr TMessage kMidiOutput{"MIDI-Ausgabe", "Midi output"};
inline constexpr TMessage kPort{"Port:", "Port:"};
// The port list can hold real MIDI ports and the built-in synthesizer side by side, so the hint
// names both kinds.
inline constexpr TMessage kPortHint{
    "Hierüber wird gespielt: ein MIDI-Port oder der eingebaute Synthesizer",
    "What plays the song: a MIDI port or the built-in synthesizer"};

// Options
inline constexpr TMessage kPageOptions{"Optionen", "Extras"};
inline constexpr TMessage kXFDeleteChordHelper{"Yamaha Akkord-Helfer löschen",
                                               "Yamaha Akkord-Helfer löschen"};
// The hint limits the effect to loading and to the running session, so it describes a setting that
// is not kept after exit.
inline constexpr TMessage kXFDeleteChordHelperHint{
    "Akkord-Hilfstexte von Yamaha-Songs beim Laden weglassen (bis zum Programmende)",
    "Leave out the chord helper texts of Yamaha songs when loading (until the program ends)"};
inline constexpr TMessage kMultiMode{"Multi-Mode", "Multi-Mode"};
// Turning this on offers batch processing as an extra entry in the File menu.
inline constexpr TMessage kMultiModeHint{"Stapelverarbeitung im Datei-Menü anbieten",
                                         "Offer batch processing in the File menu"};
inline constexpr TMessage kRememberLayout{"Layout der Fenster speichern", "Remember layout"};
inline constexpr TMessage kRememberLayoutHint{"Fensterpositionen beim Beenden speichern",
                                              "Save the window positions at exit"};
inline constexpr TMessage kConfirmTerminate{"Bestätigung beim Beenden", "Confirm termination"};
inline constexpr TMessage kConfirmTerminateHint{"Vor dem Beenden nachfragen",
                                                "Ask before the program ends"};
inline constexpr TMessage kSwitchToEnglish{"Menüs und Texte in Englisch",
                                           "Menues and text in english"};
// The hint says the change only applies after a restart, which matches the restart notices further
// down.
inline constexpr TMessage kSwitchToEnglishHint{
    "Nach einem Neustart erscheinen alle Menüs und Meldungen in Englisch",
    "Deactivating this setting the Lyrivox will show all menues and messages in german"};
inline constexpr TMessage kExpert{"Experten-Einstellungen:", "Expert options"};
// Controller 32 is the MIDI bank select fine (LSB) controller, and both hints call it a bank
// select command.
inline constexpr TMessage kDeleteController32{"Controller 32 löschen", "Delete ctrl 32"};
inline constexpr TMessage kDeleteController32Hint{"Alle Bankwechsel-Befehle löschen",
                                                  "Delete every bank select fine command"};
inline constexpr TMessage kInsertController32{"Controller 32 einf.", "Insert ctrl 32"};
// Inserting places the command on every track that is already present; no new tracks are created.
inline constexpr TMessage kInsertController32Hint{
    "Auf alle vorhandene Spuren Bankwechsel-Befehle einfügen",
    "Insert bank select fine commands on every track"};
// This is a MIDI controller value, so it has to fit the 7-bit data range of 0 to 127.
inline constexpr TMessage kController32Value{"Wert:", "Value"};
inline constexpr TMessage kController32ValueHint{"Wert des Controller32", "Value of controller 32"};
// When checked, controller 32 events already in the song keep their value, and only the inserted
// ones get the value above.
inline constexpr TMessage kDoNotChange{"vorhand. Controller 32 belassen",
                                       "leave found ctrl 32 unchanged"};
inline constexpr TMessage kDoNotChangeHint{"Wert der schon vorhandenen Controller 32 nicht ändern",
                                           "Keep the value of controller 32 events already there"};
inline constexpr TMessage kVirtualSufflor{"Virtual-Sufflör", "Virtual-Sufflör"};
// Answering this question puts every window back at its initial position.
inline constexpr TMessage kResetLayoutQuestion{
    "Sollen alle Fenster im Auslieferungszustand angezeigt werden?",
    "Should all window position be reseted?"};
// Chosen by the new state of the check box, not by the running language.
inline constexpr const char* kToEnglishMessage =
    "Der Wechsel zur englischen Sprache erfolgt\rnach einem Neustart vom Lyrivox.";
// Each notice is written in the language the program is still showing, the one being left. The
// German one breaks its line with "\r", the program's own line-break convention.
inline constexpr const char* kToGermanMessage =
    "Please restart the Lyrivox to switch to german language.";

// Sufflör
inline constexpr TMessage kPageSufflor{"Sufflör", "Sufflör"};
// This switch writes the lyrics into the song as controller data for an external prompter display.
inline constexpr TMessage kSufflorEnabled{"Sufflör-Daten einfügen", "Insert Sufflör data"};
inline constexpr TMessage kSufflorEnabledHint{
    "Die Liedtexte als Controller-Daten für ein Sufflör-Display in den Song schreiben",
    "Write the lyrics into the song as controller data for a Sufflör display"};
// The command controller and the MIDI channel below choose how the display data is carried in the
// song.
inline constexpr TMessage kSufflorCmdController{"Commando-Controller:", "Command controller"};
inline constexpr TMessage kSufflorMidiChannel{"Midi Kanal:", "Midi channel"};
inline constexpr TMessage kSufflorFont{"Schriftart:", "Font style"};
inline constexpr TMessage kSufflorFontHeight{"Schriftgrösse:", "Font height"};
inline constexpr TMessage kSufflorTimeOffset{"Offset (ms)", "Offset (ms)"};
// The range of 0 to 255 fits one byte. For example, 100 shows each text a tenth of a second before
// its syllable.
inline constexpr TMessage kSufflorTimeOffsetHint{
    "So viele Millisekunden früher erscheint der Text im Display (0 bis 255)",
    "The text shows this many milliseconds early on the display (0 to 255)"};
// This is a display setting stored with the prompter data; the preview window reads it as the
// stream's inverse flag.
inline constexpr TMessage kSufflorInversVideo{"Display Invers", "Display Invers"};
inline constexpr TMessage kSufflorInversVideoHint{"Helle Schrift auf dunklem Grund",
                                                  "Light text on a dark background"};
// This setting chooses the data format for one particular maker's display.
inline constexpr TMessage kSufflorForYamaha{"Yamaha:", "Yamaha:"};
inline constexpr TMessage kSufflorForYamahaHint{"Daten für ein Yamaha-Display",
                                                "Data for a Yamaha display"};
inline constexpr TMessage kSufflorPageHint{"Einstellungen des Sufflör-Displays",
                                           "Settings of the Sufflör display"};

} // namespace lv::gui::opt
