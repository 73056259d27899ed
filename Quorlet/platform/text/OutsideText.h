#pragma once

#include <QString>
#include <QStringView>

// Text that others wrote, made fit to keep and to draw: event and reminder
// titles and calendar names, forecast and place texts, desktop entry names,
// player metadata, process and mount names, stock names. Every reader of such
// text passes it through here where it takes it in, so that nothing above the
// reader ever holds or draws the original.
//
// Why: one user-perceived character may carry any number of combining marks,
// and Qt's text engine pays for them over and over each time it measures,
// elides or shapes the line (a letter with 300,000 accents costs a label tens
// of seconds and hundreds of MB); a line of megabytes costs the same in
// proportion. Control characters in a name (a newline, a right-to-left
// override) would change how it and the text around it are laid out.
namespace OutsideText {

// UTF-16 units kept of one text: more than any real title or name needs (a
// label shows a few dozen), little enough that measuring it costs nothing.
inline constexpr qsizetype kMaxLength = 1024;
// Combining marks (and joiners) kept on one character: Unicode's stream-safe
// bound, above what any writing system puts on a letter.
inline constexpr int kMaxMarks = 30;

// The one-line form of a title or name, as it is kept and drawn:
// - at most kMaxLength units, cut between characters; at most kMaxMarks marks
//   on one character, the rest left out;
// - line breaks and tabs become spaces, other control characters are left out;
// - direction overrides (LRO, RLO) are left out, so each letter reads in its
//   own direction, and so are embeddings and isolates that do not close
//   within the text;
// - a text with right-to-left letters or direction controls comes back as one
//   isolate (FSI ... PDI): laid out in its own direction, it does not reorder
//   the text it stands beside (dots after a name, "artist - title").
// Ordinary left-to-right text comes back as it was. oneLine(oneLine(t)) is
// oneLine(t), so a text that is stored and read again keeps its form.
QString oneLine(QStringView text);
// The same; a text that needs no change comes back sharing its characters.
QString oneLine(const QString &text);

} // namespace OutsideText
