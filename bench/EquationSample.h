// The equation the equation benches lay out, draw and type into: a repeating stretch of a
// typical document (text, symbols, fractions, roots, scripts, fences, tables, row breaks) of
// about a given number of items, and how many single-character text runs drawing it takes.
// Beside it the peers: QPainter drawing as many text runs, on a fixed grid or laid out.
#pragma once

#include "equation/model/cFraction.h"
#include "equation/model/cLine.h"
#include "equation/model/cRadical.h"
#include "equation/model/cScript.h"
#include "equation/model/cTable.h"
#include "equation/model/mFont.h"
#include "equation/model/mMain.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

namespace equation::bench {

struct Built {
    std::unique_ptr<cLine> root;
    int64_t items = 0;      // every item, nested ones included
    int64_t textRuns = 0;   // characters drawn one text output each
};

// Appends to a line and counts.
inline void Add(cLine& line, int32_t type, int32_t data, Built& b) {
    line.AddItem(type, data);
    ++b.items;
    if (type < 10 && data != 13) ++b.textRuns;
}

// A repeating stretch of a typical document: "x+" and a Symbol pi, a fraction of two letters,
// a root, an exponent, parentheses, a small table, and a row break now and then.
inline Built BuildEquation(int64_t target) {
    Built b;
    NewEquation(b.root);
    cLine& root = *b.root;
    int64_t k = 0;
    while (b.items < target) {
        ActiveLine = &root;
        switch (k++ % 8) {
        case 0:
            Add(root, 1, 'x', b);
            Add(root, 2, '+', b);
            Add(root, 2, 'p', b);
            break;
        case 1: {
            Add(root, 100, 0, b);
            auto& f = dynamic_cast<cFraction&>(*root.Item(root.ItemCount).Structure);
            Add(f.Numerator(), 1, 'a', b);
            Add(f.Denominator(), 1, 'b', b);
            break;
        }
        case 2: {
            Add(root, 110, 0, b);
            auto& r = dynamic_cast<cRadical&>(*root.Item(root.ItemCount).Structure);
            Add(r.Radicand(), 1, '2', b);
            break;
        }
        case 3: {
            Add(root, 120, 0, b);
            auto& s = dynamic_cast<cScript&>(*root.Item(root.ItemCount).Structure);
            Add(s.Base(), 1, 'e', b);
            Add(s.Superscript(), 1, 'n', b);
            break;
        }
        case 4: {
            Add(root, 130, 0, b);
            ActiveLine->AddItem(1, 'y');
            ++b.items;
            ++b.textRuns;
            break;
        }
        case 5: {
            Add(root, 50, 0, b);
            auto& t = dynamic_cast<cTable&>(*root.Item(root.ItemCount).Structure);
            t.DefineTable(2, 2);
            Add(*t.Cell(0, 0), 1, '1', b);
            Add(*t.Cell(1, 1), 1, '0', b);
            break;
        }
        case 6:
            for (char c : std::string("sin ")) Add(root, 1, c, b);
            break;
        default:
            if (k % 40 == 39) Add(root, 1, 13, b);
            else Add(root, 1, '=', b);
            break;
        }
    }
    return b;
}

// The face and size the peers draw in: the equation's 12 points at a scale of 26 are 16 pixels.
inline QFont PeerFont() {
    QFont font("Times New Roman");
    font.setPixelSize(16);
    return font;
}

// `runs` single-character text runs drawn by QPainter on `device`, on a fixed grid of 150 by
// 100 cells: drawing alone, no character measured.
inline void DrawTextRunsOnGrid(QPaintDevice& device, int64_t runs) {
    QPainter p(&device);
    p.setFont(PeerFont());
    for (int64_t i = 0; i < runs; ++i) {
        const int x = static_cast<int>(i % 150) * 13;
        const int y = static_cast<int>(i / 150 % 100) * 20 + 16;
        p.drawText(x, y, QString(QChar(u'a' + static_cast<char16_t>(i % 26))));
    }
}

// The same runs laid out as a line of text is: each character measured and placed after the
// one before, rows wrapping at `width` pixels, then drawn at its place.
inline void LayOutAndDrawTextRuns(QPaintDevice& device, int64_t runs, double width = 2000) {
    QPainter p(&device);
    const QFont font = PeerFont();
    p.setFont(font);
    const QFontMetricsF metrics(font, &device);
    double x = 0, y = metrics.ascent();
    for (int64_t i = 0; i < runs; ++i) {
        const QChar c(u'a' + static_cast<char16_t>(i % 26));
        const double advance = metrics.horizontalAdvance(c);
        if (x + advance > width) {
            x = 0;
            y += metrics.height();
        }
        p.drawText(QPointF(x, y), QString(c));
        x += advance;
    }
}

}  // namespace equation::bench
