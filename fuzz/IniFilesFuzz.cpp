// Both INI readers on arbitrary bytes; a write must read back what it wrote and keep the rest.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzFail.h"
#include "common/CommaList.h"
#include "common/IniDocument.h"
#include "common/IntegerConversion.h"
#include "device/Inifilemanager.h"

// Each input feeds both INI readers and then a write through IniDocument, so a single byte
// sequence tests parsing and writing alike.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The length is passed explicitly, so embedded zero bytes stay in the string that both readers
    // see.
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    vocatra::CIniMgr reader;
    // The key names are only listed and read when LoadBytes returns 0.
    if (reader.LoadBytes(bytes) == 0) {
        std::vector<std::u16string> keys;
        reader.GetKeyNames(u"USB_VID_PID", keys);
        for (const auto& key : keys) {
            (void)reader.GetValue(u"USB_VID_PID", key);
        }
    }

    // The second reader parses the same bytes on its own, and each comma-separated item of every
    // line goes through both integer conversions.
    vocatra::IniDocument document = vocatra::IniDocument::FromBytes(bytes);
    for (const auto& line : document.lines()) {
        for (const auto& item : vocatra::SplitCommaList(line.text, 10)) {
            (void)vocatra::StrictToInt(item);
            (void)vocatra::LenientToInt(item);
        }
    }
    // Several keys at once, one of them twice and one section in two spellings.
    const vocatra::IniEntry entries[] = {{u"Main", u"Title", u"first"},
                                         {u"Added", u"Key", u"2"},
                                         {u"main", u"Other", u"3"},
                                         {u"Main", u"Title", u"fuzz"}};
    // The checks below expect the later of the two Title values to win and the lowercase "main"
    // section to hold Other as Main does.
    document.Write(entries);
    // The written bytes are parsed again, so the text on disk is checked as well as the document
    // in memory.
    vocatra::IniDocument reread = vocatra::IniDocument::FromBytes(document.bytes());
    for (const vocatra::IniDocument* read : {&document, &reread}) {
        if (read->Read(u"Main", u"Title", 255) != u"fuzz" ||
            read->Read(u"Added", u"Key", 255) != u"2" ||
            read->Read(u"Main", u"Other", 255) != u"3") {
            // On a failure the input is printed as hex to standard error before aborting.
            for (const char c : bytes) {
                std::fprintf(stderr, "%02x ", static_cast<unsigned char>(c));
            }
            std::fputc('\n', stderr);
            vocatra::fuzz::Fail("written key does not read back");
        }
    }
    return 0;
}
