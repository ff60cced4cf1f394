// The shapes of point sets the label benchmarks write, as surveys and exports deliver them:
//   hillside  a 1000 m wide strip walked row by row at 1 m spacing (the reader benchmark's file)
//   survey    a random-walk traverse, each step up to 5 m in northing and easting: a dense
//             topographic survey, where every label meets about ten others at 1 : 1000
//   spread    a 1000-wide grid 10 m apart: no two labels meet at 1 : 1000
//   pile      every point at one coordinate (duplicated points, an export that lost them)
//   line      points 1 cm apart along one line
// The same points on every run (fixed seed).
#pragma once

#include "cad/SurveyTools.h"

#include <random>
#include <string_view>
#include <utility>

class TSurveyShape {
public:
    // False for a name that is none of the shapes.
    bool Choose(std::string_view name) {
        for (const auto &[shape, text] : Names)
            if (text == name) {
                FShape = shape;
                return true;
            }
        return false;
    }

    // Point `i` of the set; points are taken in order from 0.
    TSurveyPoint Next(long i) {
        const double jitter = FJitter(FRandom);
        switch (FShape) {
        case EShape::Survey:
            FNorthing += FStep(FRandom);
            FEasting += FStep(FRandom);
            FElevation += FStep(FRandom) / 25;
            return {FNorthing, FEasting, FElevation};
        case EShape::Spread:
            return {1500000.0 + static_cast<double>(i / 1000) * 10,
                    650000.0 + static_cast<double>(i % 1000) * 10, 100 + jitter};
        case EShape::Pile:
            return {1500000.0, 650000.0, 100 + jitter};
        case EShape::Line:
            return {1500000.0, 650000.0 + static_cast<double>(i) * 0.01, 100 + jitter};
        case EShape::Hillside:
            break;
        }
        const double northing = 1500000.0 + static_cast<double>(i / 1000) + jitter;
        return {northing, 650000.0 + static_cast<double>(i % 1000) + FJitter(FRandom),
                (northing - 1500000.0) * 0.05 - 12.0 + FJitter(FRandom)};
    }

private:
    enum class EShape { Hillside, Survey, Spread, Pile, Line };
    static constexpr std::pair<EShape, std::string_view> Names[] = {{EShape::Hillside, "hillside"},
                                                                    {EShape::Survey, "survey"},
                                                                    {EShape::Spread, "spread"},
                                                                    {EShape::Pile, "pile"},
                                                                    {EShape::Line, "line"}};
    EShape FShape = EShape::Hillside;
    std::mt19937_64 FRandom{1500000};
    std::uniform_real_distribution<double> FJitter{-0.25, 0.25};
    std::uniform_real_distribution<double> FStep{-5.0, 5.0};
    double FNorthing = 1500000.0;
    double FEasting = 650000.0;
    double FElevation = 100.0;
};
