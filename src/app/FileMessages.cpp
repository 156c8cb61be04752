/*
 * Builds the messages the user sees about files. Each message takes its template from the window's
 * language pack and fills its places through FillPlaces, in the order given, with quoted file
 * names and the system's reasons.
 */
#include "app/FileMessages.h"

#include "common/Text.h"

namespace vocatra {
namespace {

// A file name as the messages quote it.
std::u16string Quoted(const std::filesystem::path& file) {
    // Wraps the name in single quotes, so a file x.ini reads as 'x.ini'.
    return u"'" + FromPath(file) + u"'";
}

}  // namespace

std::u16string CouldNotSave(const WindowFace& face, const WriteFailure& failure) {
    return FillPlaces(face.LanguageText(u"LabelSaveFailed"),
                      {Quoted(failure.File), failure.Reason});
}

std::u16string NotAProfile(const WindowFace& face, const std::filesystem::path& file) {
    return FillPlaces(face.LanguageText(u"LabelNotAProfile"), {Quoted(file)});
}

std::u16string LastProfileSetAside(const WindowFace& face, const std::filesystem::path& file,
                                   std::u16string_view reason, const std::filesystem::path& aside) {
    // The three places are filled with the file, the read failure and the name the file was
    // renamed to, in that order.
    return FillPlaces(face.LanguageText(u"LabelLastProfileSetAside"),
                      {Quoted(file), reason, Quoted(aside)});
}

std::u16string LastProfileInTheWay(const WindowFace& face, const std::filesystem::path& file,
                                   std::u16string_view reason, std::u16string_view renameReason) {
    return FillPlaces(face.LanguageText(u"LabelLastProfileInTheWay"),
                      {Quoted(file), reason, renameReason});
}

std::u16string HeadsetProfileUnusable(const WindowFace& face, std::u16string_view reason) {
    return FillPlaces(face.LanguageText(u"LabelHeadsetProfileUnusable"), {reason});
}

}  // namespace vocatra
