/*
 * Exercises the drawing server as an automation client reaches it: by program identifier through
 * create, attach, Get, Put and Call, then reading back the drawing model the application holds.
 * The Server fixture registers the server and revokes any running instance before and after each
 * test, so each one starts with a new application whose document has layer 0 and, first among
 * styles, Standard. ErrorOf turns an EOleError into a code and message pair so refusals compare
 * whole. Two tests work on a bare TDrawing to check name lookup and entity storage directly.
 */
#include "drawing/DrawingServer.h"
#include "automation/OleAuto.h"
#include "automation/OleError.h"
#include "base/Utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using namespace automation;
using drawing::TDrawingApplication;

namespace {

// A fresh server for every test: registered, nothing running.
class Server : public ::testing::Test {
protected:
    void SetUp() override {
        drawing::RegisterDrawingServer();
        // Revoking before creating leaves no running instance from an earlier test to be attached
        // to.
        RevokeActiveObject(drawing::DrawingServerProgId);
        App = CreateOleObject(u"AutoCad.Application");
        Doc = Get(App, "ActiveDocument").AsObject();
        ModelSpace = Get(Doc, "ModelSpace").AsObject();
    }
    void TearDown() override { RevokeActiveObject(drawing::DrawingServerProgId); }

    // Adds a name to a document collection such as Layers or TextStyles, sending Add with the
    // property-get call kind.
    DispatchPtr Add(const char *collection, std::u16string name) {
        std::vector<Variant> args{Variant::BStr(std::move(name))};
        return Call(Get(Doc, collection).AsObject(), "Add", args, CallKind::Get).AsObject();
    }
    // Text and insertion point go by reference to locals that outlive the call; the height is
    // always 1.8.
    DispatchPtr AddText(std::u16string text, std::vector<double> at = {1, 2, 0}) {
        Variant point = Variant::ArrayR8(std::move(at));
        std::vector<Variant> args{Variant::RefBStr(&text), Variant::RefVariant(&point),
                                  Variant::R8(1.8)};
        return Call(ModelSpace, "AddText", args, CallKind::Get).AsObject();
    }
    // Reaches past the automation layer to the model itself, so tests can check what the calls
    // stored.
    const drawing::TDrawing &Drawing() { return *TDrawingApplication::Of(App)->Drawing(); }

    DispatchPtr App, Doc, ModelSpace;
};

// A call that throws nothing gives {0, "no error"}, so a success where a refusal is expected fails
// visibly; exceptions other than EOleError pass through.
std::pair<std::int32_t, std::string> ErrorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const EOleError &error) {
        return {error.Code(), error.what()};
    }
    return {0, "no error"};
}

} // namespace

TEST_F(Server, ANewInstanceRunsUntilRevokedAndKeepsItsDrawing) {
    // The writer attaches with the other spelling of the identifier.
    DispatchPtr again = GetActiveObject(u"Autocad.Application");
    EXPECT_EQ(again, App);
    EXPECT_EQ(TDrawingApplication::Of(again)->Drawing(), TDrawingApplication::Of(App)->Drawing());

    // Visible is returned as a VT_BOOL and starts false; a put through App with the lower-case
    // name is seen through the attached pointer.
    EXPECT_EQ(Get(App, "Visible").Vt(), static_cast<std::uint16_t>(VarType::Bool));
    EXPECT_FALSE(Get(App, "visible").AsBool());
    Put(App, "visible", Variant::Bool(true));
    EXPECT_TRUE(Get(again, "Visible").AsBool());

    RevokeActiveObject(drawing::DrawingServerProgId);
    EXPECT_EQ(ErrorOf([] { GetActiveObject(u"Autocad.Application"); }),
              std::make_pair(MK_E_UNAVAILABLE, std::string("Operation unavailable")));
}

TEST_F(Server, AddHandsBackTheExistingStyleOrLayer) {
    EXPECT_EQ(Drawing().Layers().size(), 1u);
    EXPECT_EQ(Drawing().Layers()[0].Name, "0");
    EXPECT_EQ(Drawing().Styles()[0].Name, "Standard");

    // A name matching an existing one in any letter case returns that same object and keeps the
    // first spelling, so POINTS returns Points and adding 0 twice leaves Count at 2.
    DispatchPtr points = Add("Layers", u"Points");
    EXPECT_EQ(Add("Layers", u"POINTS"), points);
    EXPECT_EQ(Get(points, "Name").AsString(), u"Points");
    EXPECT_EQ(Add("Layers", u"0"), Add("Layers", u"0"));
    EXPECT_EQ(Get(Get(Doc, "Layers").AsObject(), "Count").AsInt(), 2);

    // FontFile and Height set through automation land in the drawing's last style, and the integer
    // height is read back as the double 0.
    DispatchPtr style = Add("TextStyles", u"ISOCT");
    Put(style, "FontFile", Variant::BStr(u"ISOCT.SHX"));
    Put(style, "Height", Variant::I1(0));
    EXPECT_EQ(Add("TextStyles", u"isoct"), style);
    EXPECT_EQ(Drawing().Styles().back().FontFile, "ISOCT.SHX");
    EXPECT_EQ(Get(style, "Height").AsDouble(), 0.0);
}

// Names of every length, many of them (the index grows), in any ASCII letter case; nothing else
// folds: bytes one case bit away from a letter and letters beyond ASCII stay distinct.
TEST(DrawingNames, MatchInAnyAsciiLetterCaseOnly) {
    drawing::TDrawing drawing;
    std::vector<std::string> names;
    // 300 names whose lengths vary by i % 23 make the lookup index grow; layer 0 sits at index 0,
    // so the i-th name added is found at i + 1.
    for (int i = 0; i < 300; ++i)
        names.push_back("Band " + std::to_string(i) + std::string(i % 23, 'x') + "Z");
    for (const std::string &name : names)
        drawing.AddLayer(name);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string upper = names[i];
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The upper-cased form is found and re-adding it returns the same index rather than making
        // a layer; a name with one letter more or its first byte removed is not found.
        EXPECT_EQ(drawing.FindLayer(upper), i + 1) << upper;
        EXPECT_EQ(drawing.AddLayer(upper), i + 1);
        EXPECT_FALSE(drawing.FindLayer(names[i] + "z")) << names[i];
        EXPECT_FALSE(drawing.FindLayer(names[i].substr(1))) << names[i];
    }
    EXPECT_EQ(drawing.Layers().size(), names.size() + 1);
    EXPECT_EQ(drawing.Layers()[1].Name, names[0]); // kept as first added

    // Each pair must stay two names: once the first is added the second is not found, and
    // re-adding the first returns the index FindStyle gives for it.
    const std::pair<std::string, std::string> distinct[] = {{"a@", "a`"},
                                                            {"x[", "x{"},
                                                            {"\xC1", "\xE1"},
                                                            {"Ä", "ä"},
                                                            {"long name \xC1", "long name \xE1"},
                                                            {"TWELVE CHARS", "twelve_chars"},
                                                            {"", " "}};
    for (const auto &[a, b] : distinct) {
        drawing.AddStyle(a);
        EXPECT_FALSE(drawing.FindStyle(b)) << a << " / " << b;
        EXPECT_EQ(drawing.FindStyle(a), drawing.AddStyle(a));
    }
}

// Entities stay where they were made, in order, across the blocks that hold them.
TEST(DrawingEntities, KeepTheirOrderAndContentAsTheDrawingGrows) {
    drawing::TDrawing drawing;
    // AddEntity returns each entity's index in the order added.
    constexpr std::size_t kCount = 50000; // several blocks
    for (std::size_t i = 0; i < kCount; ++i) {
        drawing::TEntity entity;
        entity.First.X = static_cast<double>(i);
        entity.Text =
            std::to_string(i) + (i % 3 == 0 ? std::string(40, 'x') : ""); // some on the heap
        EXPECT_EQ(drawing.AddEntity(std::move(entity)), i);
    }
    // The first entity's address is taken before the last one is changed through Entity() and
    // compared at the end.
    const drawing::TEntity &first = drawing.Entities()[0];
    drawing.Entity(kCount - 1).Text = "last";

    ASSERT_EQ(drawing.Entities().size(), kCount);
    std::size_t index = 0;
    for (const drawing::TEntity &entity : drawing.Entities()) {
        ASSERT_EQ(entity.First.X, static_cast<double>(index));
        // The last entity is skipped because its text was overwritten with "last".
        if (index + 1 < kCount) {
            // With no x in the text, find gives npos and substr keeps the whole text, which must
            // be the index.
            ASSERT_EQ(entity.Text.substr(0, entity.Text.find('x')), std::to_string(index));
        }
        ++index;
    }
    EXPECT_EQ(index, kCount);
    EXPECT_EQ(&first, &drawing.Entities()[0]); // never moved
    EXPECT_EQ(drawing.Entities().back().Text, "last");
    // Only the padded texts pass 40 characters: indices 0, 3, ..., 49998, which is (50000 + 2) / 3
    // = 16667 entities.
    EXPECT_EQ(std::count_if(drawing.Entities().begin(), drawing.Entities().end(),
                            [](const drawing::TEntity &e) { return e.Text.size() > 40; }),
              static_cast<std::ptrdiff_t>((kCount + 2) / 3));
}

TEST_F(Server, NewEntitiesAreOnLayerZeroWithColourByLayer) {
    std::vector<Variant> one{Variant::ArrayR8({0, 0, 0})};
    std::vector<Variant> two{Variant::ArrayR8({0, 0, 0}), Variant::ArrayR8({1, 1, 0})};
    for (const DispatchPtr &entity :
         {AddText(u"12"), Call(ModelSpace, "AddPoint", one, CallKind::Get).AsObject(),
          Call(ModelSpace, "AddLine", two, CallKind::Get).AsObject()}) {
        // Text, point and line alike start on layer 0 with colour 256, which is returned as a
        // VT_I4.
        EXPECT_EQ(Get(entity, "Layer").AsString(), u"0") << entity->KindName();
        const Variant color = Get(entity, "Color");
        EXPECT_EQ(color.Vt(), static_cast<std::uint16_t>(VarType::I4));
        EXPECT_EQ(color.AsInt(), 256);
    }
    EXPECT_EQ(Drawing().Entities().size(), 3u);
}

TEST_F(Server, TakesEveryArgumentFormTheWriterSends) {
    Add("Layers", u"Band 1");
    Add("TextStyles", u"ROMANS");
    DispatchPtr whole = AddText(u"12");
    Variant at = Variant::ArrayR8({10, 20, 0});
    // The whole part gets its alignment as a VT_I1, a style name in another letter case, a
    // negative rotation, an oblique angle in radians, points by reference, then Update.
    Put(whole, "HorizontalAlignment", Variant::I1(2));
    Put(whole, "StyleName", Variant::BStr(u"romans"));
    Put(whole, "Rotation", Variant::R8(-std::numbers::pi / 2));
    Put(whole, "ObliqueAngle", Variant::R8(15 * std::numbers::pi / 180));
    Put(whole, "TextAlignmentPoint", Variant::RefVariant(&at));
    Put(whole, "InsertionPoint", Variant::RefVariant(&at));
    Put(whole, "Color", Variant::I4(5));
    Put(whole, "Layer", Variant::BStr(u"Band 1"));
    Call(whole, "Update", {}, CallKind::Method);

    // The decimal part takes the whole part's layer and colour as they were read.
    DispatchPtr decimal = AddText(u"345");
    Put(decimal, "HorizontalAlignment", Variant::R8(0)); // numbers coerce
    Put(decimal, "VerticalAlignment", Variant::I4(2));
    // Layer and colour are read back as variants and passed on by reference.
    Variant layer = Get(whole, "Layer");
    Variant color = Get(whole, "Color");
    Put(decimal, "Layer", Variant::RefVariant(&layer));
    Put(decimal, "Color", Variant::RefVariant(&color));
    Put(decimal, "Height", Variant::I4(2));

    const drawing::TEntity &w = Drawing().Entities()[0];
    EXPECT_EQ(Code(w.HorizontalAlignment), 2);
    // The style is found whatever case it was given in, and holds the spelling it was added with.
    EXPECT_EQ(Drawing().Styles()[w.Style].Name, "ROMANS");
    EXPECT_NEAR(w.Rotation, 1.5 * std::numbers::pi,
                1e-12); // read back within one turn, as CAD programs do
    EXPECT_NEAR(Get(whole, "ObliqueAngle").AsDouble(), 15 * std::numbers::pi / 180, 1e-12);
    EXPECT_EQ(w.First, (drawing::TPoint3{10, 20, 0}));
    EXPECT_EQ(w.Second, (drawing::TPoint3{10, 20, 0}));
    const drawing::TEntity &d = Drawing().Entities()[1];
    EXPECT_EQ(Drawing().Layers()[d.Layer].Name, "Band 1");
    EXPECT_EQ(d.Color, 5);
    EXPECT_EQ(Code(d.VerticalAlignment), 2);
    EXPECT_EQ(d.Height, 2.0);
}

TEST_F(Server, RefusesWhatTheCadProgramRefuses) {
    DispatchPtr text = AddText(u"12");
    auto put = [&](const char *member, Variant value) {
        return ErrorOf([&] { Put(text, member, value); });
    };
    // Lookups of unknown layer or style names are refused with "Key not found"; wrong value types,
    // a two-element point and a scalar point with a type mismatch.
    const auto typeMismatch = std::make_pair(DISP_E_TYPEMISMATCH, std::string("Type mismatch."));
    const auto keyNotFound = std::make_pair(DISP_E_EXCEPTION, std::string("Key not found"));
    // Out-of-range values are compared by code only.
    const auto invalid = E_INVALIDARG_;

    EXPECT_EQ(put("Layer", Variant::BStr(u"No such layer")), keyNotFound);
    EXPECT_EQ(put("StyleName", Variant::BStr(u"NOFONT")), keyNotFound);
    EXPECT_EQ(put("HorizontalAlignment", Variant::BStr(u"2")), typeMismatch);
    EXPECT_EQ(put("Rotation", Variant::BStr(u"0.5")), typeMismatch);
    EXPECT_EQ(put("Layer", Variant::I4(0)), typeMismatch);
    EXPECT_EQ(put("InsertionPoint", Variant::ArrayR8({1, 2})), typeMismatch);
    EXPECT_EQ(put("InsertionPoint", Variant::R8(1)), typeMismatch);
    EXPECT_EQ(put("Color", Variant()), typeMismatch);
    // 257 is one past the 256 new entities carry, and 1.6 radians is about 91.7 degrees.
    EXPECT_EQ(put("Color", Variant::I4(257)).first, invalid);
    EXPECT_EQ(put("HorizontalAlignment", Variant::I1(6)).first, invalid);
    EXPECT_EQ(put("Height", Variant::R8(0)).first, invalid);
    EXPECT_EQ(put("Rotation", Variant::R8(std::nan(""))).first, invalid);
    EXPECT_EQ(put("ObliqueAngle", Variant::R8(1.6)).first, invalid); // beyond 85 degrees
    // A text on the left of its baseline has no alignment point to set.
    EXPECT_EQ(put("TextAlignmentPoint", Variant::ArrayR8({0, 0, 0})),
              std::make_pair(DISP_E_EXCEPTION, std::string("Not applicable")));
    // A misspelt member name is unknown rather than a failed put.
    EXPECT_EQ(put("Colour", Variant::I4(1)),
              std::make_pair(DISP_E_UNKNOWNNAME, std::string("Unknown name.")));

    // The call kinds and argument counts of IDispatch.
    EXPECT_EQ(ErrorOf([&] { Put(App, "ActiveDocument", Variant()); }).first, DISP_E_MEMBERNOTFOUND);
    // Calling a property as a method gives DISP_E_MEMBERNOTFOUND, as does putting ActiveDocument
    // above; calling AddPoint with no arguments gives DISP_E_BADPARAMCOUNT.
    EXPECT_EQ(ErrorOf([&] { Call(text, "Layer", {}, CallKind::Method); }).first,
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(ErrorOf([&] { Call(ModelSpace, "AddPoint", {}); }).first, DISP_E_BADPARAMCOUNT);
    std::vector<Variant> one{Variant::ArrayR8({0, 0, 0})};
    // This point is the second entity counted at the end.
    DispatchPtr point = Call(ModelSpace, "AddPoint", one, CallKind::Get).AsObject();
    // A point has no TextString, so a text member on another kind is an unknown name.
    EXPECT_EQ(ErrorOf([&] { Put(point, "TextString", Variant::BStr(u"x")); }).first,
              DISP_E_UNKNOWNNAME);
    std::vector<Variant> numberText{Variant::R8(12), Variant::ArrayR8({0, 0, 0}), Variant::R8(1)};
    // A number in place of the text string is a type mismatch and adds no entity.
    EXPECT_EQ(ErrorOf([&] { Call(ModelSpace, "AddText", numberText); }), typeMismatch);

    // Nothing was changed by the refused calls.
    const drawing::TEntity &entity = Drawing().Entities()[0];
    // Layer, colour and alignment still hold their starting values, and only the text and the
    // point exist.
    EXPECT_EQ(entity.Layer, 0u);
    EXPECT_EQ(entity.Color, 256);
    EXPECT_EQ(Code(entity.HorizontalAlignment), 0);
    EXPECT_EQ(Drawing().Entities().size(), 2u);
}

TEST_F(Server, MembersAreFoundInAnyLetterCaseAndNoOtherName) {
    DispatchPtr text = AddText(u"1");
    Put(text, "HorizontalAlignment", Variant::I1(2)); // so that the alignment point can be read
    for (const char *name : {"Layer", "Color", "Update", "ObjectName", "TextString", "Height",
                             "InsertionPoint", "TextAlignmentPoint", "HorizontalAlignment",
                             "VerticalAlignment", "StyleName", "Rotation", "ObliqueAngle"}) {
        std::string upper = name;
        std::string lower = name;
        // Each member is tried as written, in upper case and in lower case, and every spelling
        // reads without error.
        for (std::size_t i = 0; i < upper.size(); ++i) {
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
            lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
        }
        for (const std::string &spelling : {std::string(name), upper, lower})
            EXPECT_EQ(ErrorOf([&] { Get(text, spelling); }).first, 0) << spelling;
    }
    // Near misses, bytes one case bit away from a letter, other kinds' members.
    for (const char *name : {"", "Laye", "Layers", "L@yer", "Lay[r",
                             "La\xF9"
                             "er",
                             "Horizontal alignment", "HorizontalAlignmen\x14",
                             "TextAlignment_Point", "Coordinates", "ActiveDocument"})
        EXPECT_EQ(ErrorOf([&] { Get(text, name); }).first, DISP_E_UNKNOWNNAME) << name;
    // Names of other objects' members fold too, and the count of 1 is the single text.
    EXPECT_EQ(Get(Doc, "MODELSPACE").AsObject(), ModelSpace);
    EXPECT_EQ(Get(ModelSpace, "count").AsInt(), 1);
}

TEST_F(Server, LayerAndStyleNamesTheDrawingFileCannotHoldAreRefused) {
    const std::vector<std::u16string> names{
        u"a<b", u"x/y", u"say \"hi\"", u"a:b", u"line\nbreak", u"", std::u16string(256, u'L')};
    for (const std::u16string &name : names) {
        // Each of these names is refused as a layer and as a style: a forbidden character, a line
        // break, the empty name or 256 characters.
        const auto error = ErrorOf([&] { Add("Layers", name); });
        EXPECT_EQ(error.first, DISP_E_EXCEPTION) << base::Utf16ToUtf8(name);
        EXPECT_EQ(ErrorOf([&] { Add("TextStyles", name); }).first, DISP_E_EXCEPTION);
    }
    // The message quotes the refused name.
    EXPECT_EQ(ErrorOf([&] { Add("Layers", u"a|b"); }).second, "Invalid layer name \"a|b\"");
    // No refused name added a layer.
    EXPECT_EQ(Drawing().Layers().size(), 1u);
    // Unicode, spaces and dots are fine.
    EXPECT_NO_THROW(Add("Layers", u"ระดับ 10.0 m."));
}

// Layers and visibility are told as they change; entities once they begin to gather, then all
// together when an observer publishes them, from the first one added or changed since the last
// time.
TEST_F(Server, ObserversHearOfLayersAtOnceAndOfEntitiesGathered) {
    std::vector<std::pair<drawing::TDrawingChange, std::size_t>> heard;
    auto &drawing = *TDrawingApplication::Of(App)->Drawing();
    const auto id =
        drawing.AddObserver([&](auto change, auto index) { heard.emplace_back(change, index); });
    // Traced: Visible is told at once, as is the Points layer at index 1; the first text starts a
    // gathering at index 0, and the second text and the colour change add no notice.
    Put(App, "Visible", Variant::Bool(true));
    Add("Layers", u"Points");
    DispatchPtr first = AddText(u"1");
    AddText(u"2");
    Put(first, "Color", Variant::I4(1));
    drawing.PublishEntityChanges();
    // The publish before this one sent EntitiesChanged from index 0, and with nothing new since,
    // this one sends nothing.
    drawing.PublishEntityChanges(); // nothing new
    // Text 3 at index 2 starts a new gathering, and publishing it sends EntitiesChanged from 2.
    AddText(u"3");
    EXPECT_TRUE(drawing.EntityChangesPending());
    drawing.PublishEntityChanges();
    EXPECT_FALSE(drawing.EntityChangesPending());
    drawing.RemoveObserver(id);
    // Added after the observer was removed, this text is heard by no one.
    AddText(u"4");
    using C = drawing::TDrawingChange;
    EXPECT_EQ(heard, (std::vector<std::pair<C, std::size_t>>{{C::Visibility, 0},
                                                             {C::LayerAdded, 1},
                                                             {C::EntitiesPending, 0},
                                                             {C::EntitiesChanged, 0},
                                                             {C::EntitiesPending, 2},
                                                             {C::EntitiesChanged, 2}}));
}
