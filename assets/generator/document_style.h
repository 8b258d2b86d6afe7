#pragma once

class QTextDocument;

namespace orvane::assets {

// The look of the explanatory documents, laid over what the Markdown gives: sans-serif
// headings, formulas set off from the text, ruled tables with a shaded header row, and tables
// of figures without rules, their captions centred beneath them.
void styleDocument(QTextDocument &document);

} // namespace orvane::assets
