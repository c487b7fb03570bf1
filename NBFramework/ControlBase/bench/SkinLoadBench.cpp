// Times the skin load the editor runs at every start, on a generated skin of 5,000 SubControls and
// 1,000 looks, beside its floor: expat reading the same bytes with no handlers. Timed inside the
// program, so Wine's start-up stays out (RUNS 0 does nothing: time that run to see the start-up).
//   parse   XML_Parse over the document, no handlers: the floor any loader on expat pays
//   convert LXmlReader with a handler that does nothing: the parse plus the UTF-16 conversion of every
//           element, attribute and piece of text
//   memory  LControlFactory::LoadSkinsFromMemory into a new factory
//   file    LControlFactory::LoadSkins of the document written to a file (the path of a skin folder)
// Usage: SkinLoadBench [RUNS]   (default 15). Prints the document's size and counts, the machine's
// load (/proc/loadavg through Wine's Z: drive), then "measure NAME runs N min A median B max C ms".
// Run by hand; not a test.

#include "NBFramework/ControlBase/ControlFactory.h"
#include "NBFramework/ControlBase/XmlReader.h"
#include "NBFramework/ControlBase/bench/BenchFigures.h"

#include <expat.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

class IgnoreEverything : public NB::IXmlContentHandler
{
public:
    void OnStartElement(const NB::String&, const NB::LXmlAttributes&) override {}
    void OnEndElement(const NB::String&) override {}
    void OnCharacterData(const NB::String&) override {}
};

constexpr int kLooks = 1000;
constexpr int kParts = 500;
constexpr int kColorizers = 50;
constexpr int kLookLists = 100;
constexpr int kLooksPerList = 14;
constexpr int kWindows = 100;
constexpr int kChildrenPerWindow = 49; // 100 windows + 100 x 49 children = 5,000 SubControls

std::string Generate()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Nimbrel_Skin_Definitions>\n"
                      "<Application Name=\"Tessery\">\n<Colorizers>\n";
    char line[1024];
    for (int i = 0; i < kColorizers; ++i)
    {
        snprintf(line, sizeof line,
                 "<Colorizer Name=\"c%d\" ColorType=\"LinearGradient\" Color=\"0xFF%06X\" "
                 "GradientEndColor=\"0xFF000000\" "
                 "GradientStartX=\"0\" GradientStartY=\"0\" GradientEndX=\"0\" GradientEndY=\"1\"/>\n",
                 i, i * 4099);
        xml += line;
    }
    xml += "</Colorizers>\n<Parts>\n";
    for (int i = 0; i < kParts; ++i)
    {
        snprintf(line, sizeof line,
                 "<Part Name=\"p%d\" Width=\"0x20\" Height=\"0x14\" ResizeType=\"Stretch\" "
                 "ImageFile=\"Controls.png\" "
                 "ImageLocX=\"0x%X\" ImageLocY=\"0x10\" ColorizerName=\"c%d\" ColorizerAlphaMod=\"0.8\"/>\n",
                 i, i % 0x1000, i % kColorizers);
        xml += line;
    }
    xml += "</Parts>\n<Looks>\n";
    for (int i = 0; i < kLooks; ++i)
    {
        snprintf(
            line, sizeof line,
            "<Look Name=\"l%d\">\n <ClientPart Name=\"p%d\" OffsetLeft=\"0x2\" OffsetTop=\"0x2\" "
            "OffsetRight=\"0x2\" "
            "OffsetBottom=\"0x2\"/>\n <NonClientParts><NonClientPart Name=\"p%d\" OffsetLeft=\"0x0\" "
            "Width=\"0x4\"/>"
            "</NonClientParts>\n <TextProperties TextLeftRel=\"0\" TextLeftAbs=\"0x4\" TextRightRel=\"1\" "
            "TextRightAbs=\"0x4\" TextHAlign=\"0.5\" TextTopRel=\"0\" TextTopAbs=\"0x0\" TextBottomRel=\"1\" "
            "TextBottomAbs=\"0x0\" TextVAlign=\"0.5\" TextForegroundPart=\"p%d\"/>\n</Look>\n",
            i, i % kParts, (i + 1) % kParts, (i + 2) % kParts);
        xml += line;
    }
    xml += "</Looks>\n<LookLists>\n";
    for (int i = 0; i < kLookLists; ++i)
    {
        snprintf(line, sizeof line, "<LookList Name=\"ll%d\" NumLooks=\"0x%X\">\n", i, kLooksPerList);
        xml += line;
        for (int j = 0; j < kLooksPerList; ++j)
        {
            snprintf(line, sizeof line, " <Look Name=\"l%d\" Index=\"%d\"/>\n",
                     (i * kLooksPerList + j) % kLooks, j);
            xml += line;
        }
        xml += "</LookList>\n";
    }
    xml += "</LookLists>\n<Skins>\n<Skin Name=\"Default\" FontName=\"Tahoma\" FontSize=\"8.0\">\n"
           "<FontLocale LCID=\"0x0009\"/><FontXLat Name=\"Tahoma\" XLat=\"DejaVu Sans\"/>\n";
    for (int w = 0; w < kWindows; ++w)
    {
        snprintf(line, sizeof line,
                 "<SubControl Class=\"Tessery.Window%d\" Name=\"window%d\" XSizeToControl=\"Parent\" "
                 "XSizeRel=\"1.0\" "
                 "YSizeAbs=\"600\">\n<Skin Name=\"window%dSkin\" LookList=\"ll%d\">\n",
                 w, w, w, w % kLookLists);
        xml += line;
        for (int c = 0; c < kChildrenPerWindow; ++c)
        {
            snprintf(
                line, sizeof line,
                " <SubControl Class=\"Framework.Button\" Name=\"button%d\" LayoutOrder=\"0x%X\" "
                "XPositionToControl=\"%s\" XPlacementAnchor=\"0\" XPositionRel=\"1.0\" XPositionAbs=\"4\" "
                "YPositionAbs=\"%d\" XSizeAbs=\"80\" YSizeAbs=\"20\" TabStop=\"%d\" FontName=\"Tahoma\" "
                "FontSize=\"8\">\n  <Skin Name=\"buttonSkin\" LookList=\"ll%d\"/>\n"
                "  <CreateParamList><CreateParam ID=\"IS_RADIO\" Type=\"Boolean\">False</CreateParam>"
                "<CreateParam ID=\"INITIAL_VALUE\" Type=\"Real\">0.5</CreateParam></CreateParamList>\n"
                " </SubControl>\n",
                c, (kChildrenPerWindow - c) % 8, c == 0 ? "Client" : "previous", c * 22, c,
                (w + c) % kLookLists);
            xml += line;
        }
        xml += "</Skin>\n</SubControl>\n";
    }
    xml += "</Skin>\n</Skins>\n</Application>\n</Nimbrel_Skin_Definitions>\n";
    return xml;
}

} // namespace

using NBBench::LoadAverage;
using NBBench::Measure;

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    if (runs <= 0)
        return 0;
    const std::string document = Generate();
    printf("document %zu bytes, %d SubControls, %d looks, %d parts, %d look lists\n", document.size(),
           kWindows * (1 + kChildrenPerWindow), kLooks, kParts, kLookLists);
    printf("load before %s\n", LoadAverage().c_str());

    Measure("parse", runs,
            [&]
            {
                XML_Parser parser = XML_ParserCreate(nullptr);
                const bool ok = XML_Parse(parser, document.data(), static_cast<int>(document.size()),
                                          XML_TRUE) == XML_STATUS_OK;
                XML_ParserFree(parser);
                return ok;
            });
    Measure("convert", runs,
            [&]
            {
                IgnoreEverything handler;
                NB::LXmlReader reader;
                return reader.Parse(document.data(), document.size(), handler) == 0;
            });
    Measure("memory", runs,
            [&]
            {
                NB::RCPtr<NB::LControlFactory> factory = NB::LControlFactory::Create(L"Tessery");
                return factory->LoadSkinsFromMemory(document.data(), document.size()) == 0 &&
                       factory->GetSkinCount() == 1;
            });

    wchar_t folder[MAX_PATH] = {}, path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"skb", 0, path);
    FILE* file = _wfopen(path, L"wb");
    if (file != nullptr)
    {
        fwrite(document.data(), 1, document.size(), file);
        fclose(file);
        Measure("file", runs,
                [&]
                {
                    NB::RCPtr<NB::LControlFactory> factory = NB::LControlFactory::Create(L"Tessery");
                    return factory->LoadSkins(path) == 0;
                });
        DeleteFileW(path);
    }
    printf("load after %s\n", LoadAverage().c_str());
    return 0;
}
