/*
 * Writes a whole drawing as DXF text through TDxfWriter, in a fixed order of sections: header,
 * classes, tables, blocks, entities and objects, then EOF. Handles are planned before anything is
 * written. The fixed structure uses constants below kFirstFree; layers, styles and entities follow
 * with consecutive handles in table order, and the header's seed is the first handle past them. A
 * view is computed once from the drawing's extents and feeds both the header limits and the active
 * viewport. Sections and tables are opened and closed by scoped writer objects, so each section
 * ends when the function that writes it returns.
 */
#include "DrawingDxf.h"

#include "DrawingExtents.h"
#include "DxfWriter.h"
#include "base/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace drawing {

namespace {

// Handles of the fixed structure; layers, styles and entities are numbered from kFirstFree.
enum : std::uint64_t {
    kBlockRecordTable = 0x1,
    kLayerTable = 0x2,
    kStyleTable = 0x3,
    kLtypeTable = 0x5,
    kViewTable = 0x6,
    kUcsTable = 0x7,
    kVportTable = 0x8,
    kAppidTable = 0x9,
    kDimstyleTable = 0xA,
    kRootDictionary = 0xC,
    kGroupDictionary = 0xD,
    kPlotStyleDictionary = 0xE,
    kNormalPlotStyle = 0xF,
    kLtypeByBlock = 0x14,
    kLtypeByLayer = 0x15,
    kLtypeContinuous = 0x16,
    kAppidAcad = 0x12,
    kPaperSpaceRecord = 0x1B,
    kPaperSpaceBlock = 0x1C,
    kPaperSpaceEnd = 0x1D,
    kModelSpaceRecord = 0x1F,
    kModelSpaceBlock = 0x20,
    kModelSpaceEnd = 0x21,
    kDimstyleStandard = 0x27,
    kActiveVport = 0x29,
    kFirstFree = 0x100,
};

constexpr double kDegreesPerRadian = 180 / 3.14159265358979323846;

// An angle kept in radians as the degrees of the DXF. A client turns its degrees into radians
// with its own value of pi (the annotation writer's has 15 digits), which leaves noise in the
// last digits (45 would come out as 44.99999999999996). Rounded to a ten-billionth of a degree,
// far finer than an angle in a drawing means and far coarser than that noise, the degrees the
// client gave come back whole.
double DxfDegrees(double radians) {
    // Example: 45 degrees turned into radians with a client's pi comes back here as
    // 44.99999999999996; times 1e10 that rounds to 450000000000, and dividing by 1e10 gives
    // exactly 45.
    constexpr double kSteps = 1e10;
    return std::round(radians * kDegreesPerRadian * kSteps) / kSteps;
}

// Plans the handles of the drawing's own records: first the layers, then the styles, then the
// entities, each block sized by its table, so entity i gets FirstEntity + i.
struct THandles {
    std::uint64_t FirstLayer;
    std::uint64_t FirstStyle;
    std::uint64_t FirstEntity;
    std::uint64_t Seed; // the next unused handle

    // Example: 2 layers, 1 style and 10 entities give layers 0x100 and 0x101, the style 0x102,
    // entities 0x103 to 0x10C, and Seed 0x10D.
    explicit THandles(const TDrawing &drawing)
        : FirstLayer(kFirstFree), FirstStyle(FirstLayer + drawing.Layers().size()),
          FirstEntity(FirstStyle + drawing.Styles().size()),
          Seed(FirstEntity + drawing.Entities().size()) {}
};

// The record head every table entry shares.
void RecordHead(TDxfWriter &dxf, std::string_view type, std::uint64_t handle, std::uint64_t table,
                std::string_view subclass, std::string_view name) {
    dxf.Text(0, type);
    // DIMSTYLE records carry their handle under code 105; every other record written here carries
    // it under 5.
    dxf.Handle(type == "DIMSTYLE" ? 105 : 5, handle);
    // Code 330 names the handle of the table that owns the record.
    dxf.Handle(330, table);
    dxf.Text(100, "AcDbSymbolTableRecord");
    dxf.Text(100, subclass);
    dxf.Text(2, name);
    dxf.Int(70, 0);
}

// What a CAD program opening the drawing needs to show it: where its entities lie, the view on
// them, and the current layer and style.
struct TDrawingView {
    TPoint3 ExtentsMin;
    TPoint3 ExtentsMax;
    TPoint3 LimitsMin;
    TPoint3 LimitsMax;
    TPoint3 Centre;
    double Height = 0;
    std::string_view TextStyle;

    TDrawingView(const TDrawing &drawing, const TExtents &extents);
};

// The width the active viewport is taken to have for its height, as CAD programs write it.
constexpr double kViewAspect = 1.5;
// The view shows the extents with this much more around them (a twentieth on each side).
constexpr double kViewMargin = 1.1;
// An empty drawing's extents, as CAD programs write them: the minimum above the maximum.
constexpr double kNoExtents = 1e20;

// Takes the extents it is given, so the caller computes them only once, and derives limits, centre
// and view height from them.
TDrawingView::TDrawingView(const TDrawing &drawing, const TExtents &extents) {
    constexpr double Max = std::numeric_limits<double>::max();
    // With no finite point in any entity, the extents are written inverted, and the limits and the
    // view fall back to an A3 sheet centred at (210, 148.5), with a view 297 * 1.1 = 326.7 high.
    if (extents.Empty) {
        ExtentsMin = {kNoExtents, kNoExtents, kNoExtents};
        ExtentsMax = {-kNoExtents, -kNoExtents, -kNoExtents};
        LimitsMax = {420, 297, 0}; // an A3 sheet, the metric drawing's default
        Centre = {210, 148.5, 0};
        Height = 297 * kViewMargin;
    } else {
        ExtentsMin = {extents.MinX, extents.MinY, extents.MinZ};
        ExtentsMax = {extents.MaxX, extents.MaxY, extents.MaxZ};
        // Limits are the XY corners of the extents, flat at Z 0.
        LimitsMin = {extents.MinX, extents.MinY, 0};
        LimitsMax = {extents.MaxX, extents.MaxY, 0};
        Centre = {extents.CenterX(), extents.CenterY(), 0};
        // Spans are at most the largest double; so is the view, with or without its margin.
        const double span = std::max({extents.Height(), extents.Width() / kViewAspect, 1.0});
        Height = std::min(span * kViewMargin, Max);
    }
    // Texts added by hand in the CAD program continue in the style of the last text written.
    TextStyle = drawing.Styles()[0].Name;
    // Walks back from the last entity; the first text whose style index is in range names
    // $TEXTSTYLE, and with no such text it stays style 0.
    for (std::size_t i = drawing.Entities().size(); i-- > 0;) {
        const TEntity &entity = drawing.Entities()[i];
        if (entity.Kind == TEntityKind::Text && entity.Style < drawing.Styles().size()) {
            TextStyle = drawing.Styles()[entity.Style].Name;
            break;
        }
    }
}

void WriteHeader(TDxfWriter &dxf, const TDrawing &drawing, const TDrawingView &view,
                 const THandles &handles) {
    // TSection writes the section's start here and its end when section leaves scope as the
    // function returns.
    TDxfWriter::TSection section(dxf, "HEADER");
    auto variable = [&](std::string_view name) { dxf.Text(9, name); };
    variable("$ACADVER");
    dxf.Text(1, "AC1021");
    variable("$DWGCODEPAGE");
    dxf.Text(3, "ANSI_1252");
    variable("$INSBASE");
    dxf.Point(10, {});
    variable("$EXTMIN");
    dxf.Point(10, view.ExtentsMin);
    variable("$EXTMAX");
    dxf.Point(10, view.ExtentsMax);
    variable("$LIMMIN");
    dxf.Real(10, view.LimitsMin.X);
    dxf.Real(20, view.LimitsMin.Y);
    variable("$LIMMAX");
    dxf.Real(10, view.LimitsMax.X);
    dxf.Real(20, view.LimitsMax.Y);
    variable("$CLAYER");
    // The current layer is always the first one in the table.
    dxf.Text(8, drawing.Layers()[0].Name);
    variable("$TEXTSTYLE");
    dxf.Text(7, view.TextStyle);
    // Points as small crosses, a hundredth of the view high, at every zoom: a dot of one pixel
    // is lost among the texts.
    variable("$PDMODE");
    dxf.Int(70, 3);
    variable("$PDSIZE");
    dxf.Real(40, -1);
    variable("$INSUNITS");
    dxf.Int(70, 6); // metres
    variable("$MEASUREMENT");
    dxf.Int(70, 1); // metric
    variable("$HANDSEED");
    // The seed is the first handle that no record uses, taken from THandles.
    dxf.Handle(5, handles.Seed);
}

void WriteViewport(TDxfWriter &dxf, const TDrawingView &view) {
    // The count 1 matches the single record that follows, the active viewport.
    TDxfWriter::TTable table(dxf, "VPORT", kVportTable, 1);
    RecordHead(dxf, "VPORT", kActiveVport, kVportTable, "AcDbViewportTableRecord", "*Active");
    // Opens on the whole drawing.
    dxf.Real(10, 0);
    dxf.Real(20, 0);
    dxf.Real(11, 1);
    dxf.Real(21, 1);
    dxf.Real(12, view.Centre.X);
    dxf.Real(22, view.Centre.Y);
    dxf.Real(13, 0);
    dxf.Real(23, 0);
    dxf.Real(14, 1);
    dxf.Real(24, 1);
    dxf.Real(15, 1);
    dxf.Real(25, 1);
    dxf.Point(16, {0, 0, 1});
    dxf.Point(17, {});
    // Height and aspect come from TDrawingView, so the viewport opens on Centre and shows the
    // whole extents with their margin.
    dxf.Real(40, view.Height);
    dxf.Real(41, kViewAspect);
    dxf.Real(42, 50);
    dxf.Real(43, 0);
    dxf.Real(44, 0);
    dxf.Real(50, 0);
    dxf.Real(51, 0);
    for (auto [code, value] :
         {std::pair{71, 0}, {72, 1000}, {73, 1}, {74, 3}, {75, 0}, {76, 0}, {77, 0}, {78, 0}})
        dxf.Int(code, value);
}

void WriteLinetypes(TDxfWriter &dxf) {
    // The count 3 must match the three records the loop writes.
    TDxfWriter::TTable table(dxf, "LTYPE", kLtypeTable, 3);
    for (auto [handle, name, description] : {std::tuple{kLtypeByBlock, "ByBlock", ""},
                                             {kLtypeByLayer, "ByLayer", ""},
                                             {kLtypeContinuous, "Continuous", "Solid line"}}) {
        RecordHead(dxf, "LTYPE", handle, kLtypeTable, "AcDbLinetypeTableRecord", name);
        dxf.Text(3, description);
        dxf.Int(72, 65);
        dxf.Int(73, 0);
        dxf.Real(40, 0);
    }
}

void WriteLayers(TDxfWriter &dxf, const TDrawing &drawing, const THandles &handles) {
    // Each layer, in drawing order, takes the next handle from FirstLayer, just as THandles
    // planned; the table's count is the number of layers.
    TDxfWriter::TTable table(dxf, "LAYER", kLayerTable, drawing.Layers().size());
    std::uint64_t handle = handles.FirstLayer;
    for (const TLayer &layer : drawing.Layers()) {
        RecordHead(dxf, "LAYER", handle++, kLayerTable, "AcDbLayerTableRecord", layer.Name);
        // Every layer gets the same fixed colour, the Continuous linetype written by
        // WriteLinetypes, and the Normal plot style placeholder written by WriteObjects.
        dxf.Int(62, 7);
        dxf.Text(6, "Continuous");
        dxf.Int(370, -3); // default line weight
        dxf.Handle(390, kNormalPlotStyle);
    }
}

void WriteStyles(TDxfWriter &dxf, const TDrawing &drawing, const THandles &handles) {
    TDxfWriter::TTable table(dxf, "STYLE", kStyleTable, drawing.Styles().size());
    std::uint64_t handle = handles.FirstStyle;
    for (const TTextStyle &style : drawing.Styles()) {
        RecordHead(dxf, "STYLE", handle++, kStyleTable, "AcDbTextStyleTableRecord", style.Name);
        // The style's own height is written as it is, 0 included; the second height value falls
        // back to 2.5 when the style has none.
        dxf.Real(40, style.Height);
        dxf.Real(41, 1);
        dxf.Real(50, 0);
        dxf.Int(71, 0);
        dxf.Real(42, style.Height > 0 ? style.Height : 2.5);
        dxf.Text(3, style.FontFile);
        dxf.Text(4, "");
    }
}

void WriteEmptyTable(TDxfWriter &dxf, std::string_view name, std::uint64_t handle) {
    // The scoped TTable opens the table and closes it at once, leaving it with count 0 and no
    // records.
    TDxfWriter::TTable table(dxf, name, handle, 0);
}

void WriteApplications(TDxfWriter &dxf) {
    TDxfWriter::TTable table(dxf, "APPID", kAppidTable, 1);
    RecordHead(dxf, "APPID", kAppidAcad, kAppidTable, "AcDbRegAppTableRecord", "ACAD");
}

void WriteDimensionStyles(TDxfWriter &dxf) {
    TDxfWriter::TTable table(dxf, "DIMSTYLE", kDimstyleTable, 1);
    // Unlike the other tables written here, this one has an extra subclass marker before its
    // single record.
    dxf.Text(100, "AcDbDimStyleTable");
    RecordHead(dxf, "DIMSTYLE", kDimstyleStandard, kDimstyleTable, "AcDbDimStyleTableRecord",
               "Standard");
}

void WriteBlockRecords(TDxfWriter &dxf) {
    // Block records do not use RecordHead: they end after the name, with no flags. Their handles
    // are the owners that WriteBlocks and WriteEntities refer to.
    TDxfWriter::TTable table(dxf, "BLOCK_RECORD", kBlockRecordTable, 2);
    for (auto [handle, name] :
         {std::pair{kModelSpaceRecord, "*Model_Space"}, {kPaperSpaceRecord, "*Paper_Space"}}) {
        dxf.Text(0, "BLOCK_RECORD");
        dxf.Handle(5, handle);
        dxf.Handle(330, kBlockRecordTable);
        dxf.Text(100, "AcDbSymbolTableRecord");
        dxf.Text(100, "AcDbBlockTableRecord");
        dxf.Text(2, name);
    }
}

void WriteTables(TDxfWriter &dxf, const TDrawing &drawing, const TDrawingView &view,
                 const THandles &handles) {
    TDxfWriter::TSection section(dxf, "TABLES");
    WriteViewport(dxf, view);
    WriteLinetypes(dxf);
    WriteLayers(dxf, drawing, handles);
    WriteStyles(dxf, drawing, handles);
    WriteEmptyTable(dxf, "VIEW", kViewTable);
    WriteEmptyTable(dxf, "UCS", kUcsTable);
    WriteApplications(dxf);
    WriteDimensionStyles(dxf);
    WriteBlockRecords(dxf);
}

void WriteBlocks(TDxfWriter &dxf) {
    TDxfWriter::TSection section(dxf, "BLOCKS");
    // Each block is a begin and end pair owned by its block record, on layer 0 with its origin at
    // zero. Model space's entities are written in the ENTITIES section, owned by its record, and
    // not inside the block.
    for (auto [record, begin, end, name] :
         {std::tuple{kModelSpaceRecord, kModelSpaceBlock, kModelSpaceEnd, "*Model_Space"},
          {kPaperSpaceRecord, kPaperSpaceBlock, kPaperSpaceEnd, "*Paper_Space"}}) {
        dxf.Text(0, "BLOCK");
        dxf.Handle(5, begin);
        dxf.Handle(330, record);
        dxf.Text(100, "AcDbEntity");
        dxf.Text(8, "0");
        dxf.Text(100, "AcDbBlockBegin");
        dxf.Text(2, name);
        dxf.Int(70, 0);
        dxf.Point(10, {});
        dxf.Text(3, name);
        dxf.Text(1, "");
        dxf.Text(0, "ENDBLK");
        dxf.Handle(5, end);
        dxf.Handle(330, record);
        dxf.Text(100, "AcDbEntity");
        dxf.Text(8, "0");
        dxf.Text(100, "AcDbBlockEnd");
    }
}

void WriteText(TDxfWriter &dxf, const TDrawing &drawing, const TEntity &text) {
    dxf.Text(100, "AcDbText");
    dxf.Point(10, text.First);
    dxf.Real(40, text.Height);
    dxf.Text(1, text.Text);
    // Zero angles are left out; any other angle goes out in degrees through DxfDegrees.
    if (text.Rotation != 0)
        dxf.Real(50, DxfDegrees(text.Rotation));
    if (text.ObliqueAngle != 0)
        dxf.Real(51, DxfDegrees(text.ObliqueAngle));
    dxf.Text(7, drawing.Styles()[text.Style].Name);
    const THorizontalAlignment horizontal = text.HorizontalAlignment;
    // A vertical alignment is written only when the horizontal alignment accepts one; otherwise
    // the text is treated as on its baseline.
    const TVerticalAlignment vertical =
        TakesVerticalAlignment(horizontal) ? text.VerticalAlignment : TVerticalAlignment::Baseline;
    // Left is left out, since it is the default.
    if (horizontal != THorizontalAlignment::Left)
        dxf.Int(72, Code(horizontal));
    // A left, baseline text is placed by its first point alone; every other alignment also writes
    // the second point.
    if (!LeftBaseline(horizontal, vertical))
        dxf.Point(11, text.Second);
    // The vertical alignment code comes after a second AcDbText marker.
    dxf.Text(100, "AcDbText");
    if (vertical != TVerticalAlignment::Baseline)
        dxf.Int(73, Code(vertical));
}

void WriteEntities(TDxfWriter &dxf, const TDrawing &drawing, const THandles &handles) {
    TDxfWriter::TSection section(dxf, "ENTITIES");
    std::uint64_t handle = handles.FirstEntity;
    for (const TEntity &entity : drawing.Entities()) {
        // kNames is indexed by the kind's value, so it must stay in the order of TEntityKind's
        // values.
        static constexpr std::string_view kNames[] = {"TEXT", "POINT", "LINE"};
        dxf.Text(0, kNames[static_cast<int>(entity.Kind)]);
        // Handles follow FirstEntity in drawing order, matching THandles' count.
        dxf.Handle(5, handle++);
        dxf.Handle(330, kModelSpaceRecord);
        dxf.Text(100, "AcDbEntity");
        dxf.Text(8, drawing.Layers()[entity.Layer].Name);
        // Colour is written only when it is not ColorByLayer.
        if (entity.Color != ColorByLayer)
            dxf.Int(62, entity.Color);
        switch (entity.Kind) {
        case TEntityKind::Text:
            WriteText(dxf, drawing, entity);
            break;
        case TEntityKind::Point:
            dxf.Text(100, "AcDbPoint");
            dxf.Point(10, entity.First);
            break;
        case TEntityKind::Line:
            dxf.Text(100, "AcDbLine");
            dxf.Point(10, entity.First);
            dxf.Point(11, entity.Second);
            break;
        }
    }
}

void WriteObjects(TDxfWriter &dxf) {
    TDxfWriter::TSection section(dxf, "OBJECTS");
    // The root dictionary has owner handle 0 and names the group and plot-style dictionaries by
    // their fixed handles.
    dxf.Text(0, "DICTIONARY");
    dxf.Handle(5, kRootDictionary);
    dxf.Handle(330, 0);
    dxf.Text(100, "AcDbDictionary");
    dxf.Int(281, 1);
    dxf.Text(3, "ACAD_GROUP");
    dxf.Handle(350, kGroupDictionary);
    dxf.Text(3, "ACAD_PLOTSTYLENAME");
    dxf.Handle(350, kPlotStyleDictionary);

    // The group dictionary has no entries.
    dxf.Text(0, "DICTIONARY");
    dxf.Handle(5, kGroupDictionary);
    dxf.Handle(330, kRootDictionary);
    dxf.Text(100, "AcDbDictionary");
    dxf.Int(281, 1);

    // The plot style every layer names, as AutoCAD writes it.
    dxf.Text(0, "ACDBDICTIONARYWDFLT");
    dxf.Handle(5, kPlotStyleDictionary);
    dxf.Handle(330, kRootDictionary);
    dxf.Text(100, "AcDbDictionary");
    dxf.Int(281, 1);
    dxf.Text(3, "Normal");
    dxf.Handle(350, kNormalPlotStyle);
    dxf.Text(100, "AcDbDictionaryWithDefault");
    dxf.Handle(340, kNormalPlotStyle);
    // The placeholder that every layer's plot style handle names; it is owned by the plot-style
    // dictionary.
    dxf.Text(0, "ACDBPLACEHOLDER");
    dxf.Handle(5, kNormalPlotStyle);
    dxf.Handle(330, kPlotStyleDictionary);
}

void WriteClasses(TDxfWriter &dxf) {
    TDxfWriter::TSection section(dxf, "CLASSES");
    // Declares the two object classes used in OBJECTS, each by its DXF name and its class name.
    for (auto [name, cppName] : {std::pair{"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"},
                                 {"ACDBPLACEHOLDER", "AcDbPlaceHolder"}}) {
        dxf.Text(0, "CLASS");
        dxf.Text(1, name);
        dxf.Text(2, cppName);
        dxf.Text(3, "ObjectDBX Classes");
        dxf.Int(90, 0);
        dxf.Int(280, 0);
        dxf.Int(281, 0);
    }
}

} // namespace

void WriteDxf(const TDrawing &drawing, std::ostream &out) {
    // The writer buffers its output and flushes in its destructor, so out is complete only when
    // WriteDxf returns.
    TDxfWriter dxf(out);
    const THandles handles(drawing);
    // Extents are computed once, here, and only for the view; handle numbers depend only on the
    // table sizes.
    const TDrawingView view(drawing, DrawingExtents(drawing));
    WriteHeader(dxf, drawing, view, handles);
    WriteClasses(dxf);
    WriteTables(dxf, drawing, view, handles);
    WriteBlocks(dxf);
    WriteEntities(dxf, drawing, handles);
    WriteObjects(dxf);
    dxf.Text(0, "EOF");
}

void SaveDxfFile(const TDrawing &drawing, const std::filesystem::path &path) {
    // Commit comes after WriteDxf has returned, and so after the writer's destructor has flushed
    // everything into the stream.
    base::TOutputFile file(path);
    WriteDxf(drawing, file.Stream());
    file.Commit();
}

} // namespace drawing
