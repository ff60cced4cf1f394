// What the writer's tests share: a writer over a point list and settings of its own, firing into
// the built-in drawing server, and a trace line reduced to its call form.
#pragma once

#include "cad/AutocadAuto.h"

#include "automation/OleAuto.h"
#include "drawing/DrawingApplication.h"
#include "drawing/DrawingServer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

inline TAlturoNode Node(double northing, double easting, double elevation) {
    TAlturoNode node;
    node.Northing = northing;
    node.Easting = easting;
    node.Elevation = elevation;
    return node;
}

// One trace line reduced to what the member table fixes: "Text put Layer VT_BSTR".
inline std::string CallForm(const std::string &line) {
    static const std::regex head(R"(^(\w+)#\d+ (\w+) (\w+)\()");
    static const std::regex type(R"(VT_[A-Z0-9_|]+)");
    std::smatch m;
    if (!std::regex_search(line, m, head))
        return "unparsed: " + line;
    std::string form = m[1].str() + " " + m[2].str() + " " + m[3].str();
    const std::string args = line.substr(m.length(0), line.rfind(") -> ") - m.length(0));
    for (std::sregex_iterator it(args.begin(), args.end(), type), end; it != end; ++it)
        form += " " + it->str();
    return form;
}

class WriterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        automation::SetObjectProvider(&automation::BuiltinProvider());
        drawing::RegisterDrawingServer();
        Settings.SetPanelDefaults();
        Settings.FBandCount = 0;
        Auto.Nodes = &Nodes;
        Auto.Settings = &Settings;
    }
    void TearDown() override {
        automation::SetCallTrace(nullptr);
        automation::RevokeActiveObject(drawing::DrawingServerProgId);
        automation::UnregisterClass(drawing::DrawingServerProgId);
        automation::SetObjectProvider(nullptr);
    }

    const drawing::TDrawing &Drawing() const {
        return *drawing::TDrawingApplication::Of(Auto.Application())->Drawing();
    }
    std::vector<drawing::TEntity> Entities(drawing::TEntityKind kind) const {
        std::vector<drawing::TEntity> found;
        for (const drawing::TEntity &e : Drawing().Entities())
            if (e.Kind == kind)
                found.push_back(e);
        return found;
    }

    TAlturoNodeList Nodes;
    TAlturoSettings Settings;
    TAutocadAuto Auto;
};
