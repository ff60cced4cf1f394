// Drawings of annotated points for the picture benchmarks: points in rows, each with two texts as
// the writer places them (the whole part right-aligned on the point, the decimals underlined
// after it) and the point.
#pragma once

#include "drawing/Drawing.h"

#include <cstdint>
#include <string>

// Where the points lie and how large their texts are.
struct TAnnotatedRows {
    double X = 0; // the first point
    double Y = 0;
    double Pitch = 1; // between points along a row, and between rows
    int PerRow = 1000;
    double WholeHeight = 1;
    double DecimalHeight = 1;
    double Rotation = 0; // of the texts, radians
};

// Adds `points` annotated points laid out as `rows` says. A drawing keeps its entities where they
// were made, so it is filled in place.
inline void AddAnnotatedPoints(drawing::TDrawing &drawing, int points, const TAnnotatedRows &rows) {
    using namespace drawing;
    for (int i = 0; i < points; ++i) {
        const double x = rows.X + (i % rows.PerRow) * rows.Pitch;
        const double y = rows.Y + (i / rows.PerRow) * rows.Pitch;
        TEntity whole;
        whole.Kind = TEntityKind::Text;
        whole.Text = std::to_string(10 + i % 90);
        whole.Height = rows.WholeHeight;
        whole.HorizontalAlignment = THorizontalAlignment::Right;
        whole.First = whole.Second = {x, y, 0};
        whole.Rotation = rows.Rotation;
        whole.Color = static_cast<std::int16_t>(1 + i % 7);
        drawing.AddEntity(whole);
        TEntity decimal = whole;
        decimal.Text = "%%u" + std::to_string(i % 1000);
        decimal.Height = rows.DecimalHeight;
        decimal.HorizontalAlignment = THorizontalAlignment::Left;
        drawing.AddEntity(decimal);
        TEntity point;
        point.Kind = TEntityKind::Point;
        point.First = {x, y, 0};
        drawing.AddEntity(point);
    }
}
