#pragma once
// The operating instructions and terms of use that the information dialog
// shows: one picture of 640 x 1709 pixels, the page
// resources/text/instructions.html set by Qt's rich text. A page that needs
// more height (longer texts, other fonts) makes the picture taller rather than
// lose its end.

#include <QImage>

#include <memory>

class QTextDocument;

namespace kuvaro {

inline constexpr int InstructionsWidth = 640;
inline constexpr int InstructionsHeight = 1709;

// The page laid out at the picture's width. Its footer stands at the bottom of
// the picture: the height the sections leave free goes above it.
std::unique_ptr<QTextDocument> instructionsDocument();

// Draws the picture anew; with `ratio` device pixels per pixel for a
// high-density screen.
QImage renderInstructionsPicture(qreal ratio = 1.0);

// The picture, drawn on first use and kept for the rest of the run.
const QImage& instructionsPicture(qreal ratio = 1.0);

} // namespace kuvaro
