/*
 * Writes the data map as an SVG document for reports. It draws a title, then the input and output
 * areas as grids of 30 lines of 50 byte cells coloured by mappicture::colour. The legend and the
 * assumption line follow, then one text line per finding. dataMapSvg() fixes the layout from the
 * cell size and margin, and drawArea() draws each area at the top it is given. Every text from
 * Texts is HTML-escaped before it enters the markup.
 */
#include "datamap/DataMapPicture.h"

#include "base/Texts.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr int kCell = 12;   // pixels of a byte
constexpr int kMargin = 20;
// Lines per area, rounded up: (1500 + 49) / 50 = 30.
constexpr int kLines = (DataMap::AreaSize + mappicture::Columns - 1) / mappicture::Columns;

QString hex(std::uint32_t rgb)
{
    // Six uppercase hex digits padded with zeros: 0x5CB85C gives #5CB85C and 0xFF gives #0000FF.
    return u"#%1"_s.arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// One area: its title, then every line of bytes as runs of one colour.
void drawArea(QString &svg, const DataMap &map, MapArea area, const QString &title, int top)
{
    // The title's baseline sits 6 pixels above the grid.
    svg += u"<text x=\"%1\" y=\"%2\">%3</text>\n"_s.arg(kMargin).arg(top - 6).arg(escaped(title));
    for (int line = 0; line < kLines; ++line) {
        const int first = line * mappicture::Columns;
        const int end = std::min(first + mappicture::Columns, DataMap::AreaSize);
        int b = first;
        while (b < end) {
            const CellState state = map.state(area, b);
            int runEnd = b + 1;
            // Neighbouring bytes of one state merge into one rectangle, but a run never passes the
            // end of its line.
            while (runEnd < end && map.state(area, runEnd) == state) {
                ++runEnd;
            }
            svg += u"<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n"_s.arg(kMargin + (b - first) * kCell)
                       .arg(top + line * kCell)
                       .arg((runEnd - b) * kCell)
                       .arg(kCell)
                       .arg(hex(mappicture::colour(state)));
            b = runEnd;
        }
    }
    // The grid lines over the runs, and the mark beyond the last byte.
    const int width = mappicture::Columns * kCell;
    svg += u"<g stroke=\"#C8C8C8\" stroke-width=\"0.5\">\n"_s;
    // Columns + 1 vertical lines and kLines + 1 horizontal lines frame every cell.
    for (int c = 0; c <= mappicture::Columns; ++c) {
        svg += u"<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\"/>\n"_s.arg(kMargin + c * kCell).arg(top).arg(top + kLines * kCell);
    }
    for (int l = 0; l <= kLines; ++l) {
        svg += u"<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\"/>\n"_s.arg(kMargin).arg(top + l * kCell).arg(kMargin + width);
    }
    svg += u"</g>\n"_s;
    if (map.reachesOutside(area)) {
        // The mark is one cell, 4 pixels right of the grid, on its last line.
        svg += u"<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" fill=\"%4\"/>\n"_s.arg(kMargin + width + 4)
                   .arg(top + (kLines - 1) * kCell)
                   .arg(kCell)
                   .arg(hex(mappicture::OutsideColour));
    }
}

} // namespace

QByteArray dataMapSvg(const DataMap &map, const Texts &texts)
{
    // Each area of 30 lines is 360 pixels high; the input grid starts at 40, the output grid at
    // 440 and the legend at 824.
    const int areaHeight = kLines * kCell;
    const int inputTop = kMargin + 20;
    const int outputTop = inputTop + areaHeight + 40;
    const int legendTop = outputTop + areaHeight + 24;
    const QVector<MapFinding> &findings = map.findings();
    // Leaves 60 pixels for the legend and assumption lines and 16 per finding, matching the rows
    // written below.
    const int height = legendTop + 60 + int(findings.size()) * 16 + kMargin;
    // The width holds both margins, the grid and room for the outside mark: 20 + 600 + 12 + 8 + 20
    // = 660.
    const int width = 2 * kMargin + mappicture::Columns * kCell + kCell + 8;

    QString svg = u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" font-family=\"Verdana, sans-serif\" font-size=\"11\">\n"_s
                      .arg(width)
                      .arg(height);
    svg += u"<rect width=\"100%\" height=\"100%\" fill=\"#F8F7ED\"/>\n"_s;
    svg += u"<text x=\"%1\" y=\"%2\" font-size=\"14\" font-weight=\"bold\">%3</text>\n"_s.arg(kMargin).arg(kMargin).arg(
        escaped(texts.text(3201)));
    drawArea(svg, map, MapArea::Input, texts.text(3202), inputTop);
    drawArea(svg, map, MapArea::Output, texts.text(3203), outputTop);

    int x = kMargin;
    const CellState states[] = {CellState::Used, CellState::Conflict, CellState::NotFed, CellState::Unused,
                                CellState::Empty};
    const auto legendEntry = [&](std::uint32_t rgb, const QString &name) {
        svg += u"<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" fill=\"%4\" stroke=\"#808080\"/>\n"_s.arg(x)
                   .arg(legendTop)
                   .arg(kCell)
                   .arg(hex(rgb));
        svg += u"<text x=\"%1\" y=\"%2\">%3</text>\n"_s.arg(x + kCell + 4).arg(legendTop + kCell - 2).arg(escaped(name));
        // Advances by an estimate of 7 pixels a character, since the text width is not measured.
        x += kCell + 12 + int(name.size()) * 7;
    };
    for (const CellState state : states) {
        legendEntry(mappicture::colour(state), texts.text(mappicture::stateText(state)));
    }
    legendEntry(mappicture::OutsideColour, texts.text(mappicture::OutsideText));
    svg += u"<text x=\"%1\" y=\"%2\" font-style=\"italic\">%3</text>\n"_s.arg(kMargin).arg(legendTop + 32).arg(
        escaped(texts.text(mappicture::AssumptionText)));
    // Findings start 24 pixels below the assumption line and take 16 pixels each, as the height
    // allows.
    int y = legendTop + 56;
    for (const MapFinding &finding : findings) {
        svg += u"<text x=\"%1\" y=\"%2\">%3</text>\n"_s.arg(kMargin).arg(y).arg(escaped(findingMessage(finding, texts)));
        y += 16;
    }
    svg += u"</svg>\n"_s;
    return svg.toUtf8();
}

} // namespace ordalis
