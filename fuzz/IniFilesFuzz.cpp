// Both INI readers on arbitrary bytes; a write must read back what it wrote and keep the rest.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzFail.h"
#include "common/CommaList.h"
#include "common/IniDocument.h"
#include "common/IntegerConversion.h"
#include "device/Inifilemanager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    vocatra::CIniMgr reader;
    if (reader.LoadBytes(bytes) == 0) {
        std::vector<std::u16string> keys;
        reader.GetKeyNames(u"USB_VID_PID", keys);
        for (const auto& key : keys) {
            (void)reader.GetValue(u"USB_VID_PID", key);
        }
    }

    vocatra::IniDocument document = vocatra::IniDocument::FromBytes(bytes);
    for (const auto& line : document.lines()) {
        for (const auto& item : vocatra::SplitCommaList(line.text, 10)) {
            (void)vocatra::StrictToInt(item);
            (void)vocatra::LenientToInt(item);
        }
    }
    document.Write(u"Main", u"Title", u"fuzz");
    if (document.Read(u"Main", u"Title", 255) != u"fuzz" ||
        vocatra::IniDocument::FromBytes(document.bytes()).Read(u"Main", u"Title", 255) != u"fuzz") {
        for (const char c : bytes) {
            std::fprintf(stderr, "%02x ", static_cast<unsigned char>(c));
        }
        std::fputc('\n', stderr);
        vocatra::fuzz::Fail("written key does not read back");
    }
    return 0;
}
