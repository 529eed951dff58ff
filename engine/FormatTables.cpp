/*
 * Two static maps built on first use: extension to format id, and format id to the output name.
 * IsSupportedExt lower-cases the last extension, converts it to UTF-8 and looks it up in the first
 * map. FormatNameById reads the second map. The Fill functions only force construction, and
 * function-local statics are initialised once even when first called from several threads.
 */
#include "engine/FormatTables.h"

#include "base/Text.h"

// Many extensions share id 60, which ExtByFormatId maps to jpg output, so "svg", "emf", "ico" and
// "heic" among others are all written as JPEG.
const std::map<std::string, int>& FormatIdByExt() {
    // "art" and "mtv" can be written (ids 9 and 31) but are read as "any
    // other format".
    static const std::map<std::string, int> table = {
        {"jpg", 0},    {"png", 2},   {"gif", 3},   {"jpeg", 1},   {"bmp", 4},    {"pcx", 37},
        {"tiff", 6},   {"tif", 7},   {"tga", 53},  {"svg", 60},   {"psd", 49},   {"emf", 60},
        {"ico", 60},   {"hdr", 21},  {"heic", 60}, {"aai", 8},    {"art", 60},   {"arw", 60},
        {"bpg", 60},   {"cals", 60}, {"crw", 60},  {"cr2", 60},   {"cur", 60},   {"dcx", 13},
        {"dds", 14},   {"dib", 15},  {"dng", 60},  {"dpx", 16},   {"dpi", 60},   {"exr", 17},
        {"fax", 18},   {"fits", 19}, {"flif", 20}, {"hrz", 22},   {"jng", 23},   {"j2c", 25},
        {"j2k", 26},   {"miff", 28}, {"mng", 29},  {"mpc", 30},   {"mrw", 60},   {"mtv", 60},
        {"nef", 60},   {"orf", 60},  {"otb", 32},  {"pam", 33},   {"pbm", 34},   {"pcd", 35},
        {"pcds", 36},  {"pef", 60},  {"pes", 60},  {"pfa", 60},   {"pfb", 60},   {"pgm", 39},
        {"pict", 40},  {"pix", 60},  {"png8", 41}, {"png24", 42}, {"png32", 43}, {"png48", 44},
        {"png64", 45}, {"pnm", 46},  {"ppm", 47},  {"psb", 48},   {"ptif", 50},  {"pwp", 60},
        {"rla", 60},   {"sct", 60},  {"sgi", 51},  {"sun", 52},   {"tim", 60},   {"vicar", 54},
        {"viff", 55},  {"wbmp", 56}, {"webp", 57}, {"wmf", 60},   {"wpg", 60},   {"xbm", 58},
        {"xcf", 60},   {"xpm", 59},
    };
    return table;
}

const std::map<int, std::wstring>& ExtByFormatId() {
    // Ids 0 and 60 both give jpg; no extension maps to ids 5, 10, 11, 12, 24, 27 or 38.
    static const std::map<int, std::wstring> table = {
        {0, L"jpg"},    {1, L"jpeg"},  {2, L"png"},    {3, L"gif"},    {4, L"bmp"},
        {5, L"pdf"},    {6, L"tiff"},  {7, L"tif"},    {8, L"aai"},    {9, L"art"},
        {10, L"avs"},   {11, L"brf"},  {12, L"cin"},   {13, L"dcx"},   {14, L"dds"},
        {15, L"dib"},   {16, L"dpx"},  {17, L"exr"},   {18, L"fax"},   {19, L"fits"},
        {20, L"flif"},  {21, L"hdr"},  {22, L"hrz"},   {23, L"jng"},   {24, L"jp2"},
        {25, L"j2c"},   {26, L"j2k"},  {27, L"mat"},   {28, L"miff"},  {29, L"mng"},
        {30, L"mpc"},   {31, L"mtv"},  {32, L"otb"},   {33, L"pam"},   {34, L"pbm"},
        {35, L"pcd"},   {36, L"pcds"}, {37, L"pcx"},   {38, L"pfm"},   {39, L"pgm"},
        {40, L"pict"},  {41, L"png8"}, {42, L"png24"}, {43, L"png32"}, {44, L"png48"},
        {45, L"png64"}, {46, L"pnm"},  {47, L"ppm"},   {48, L"psb"},   {49, L"psd"},
        {50, L"ptif"},  {51, L"sgi"},  {52, L"sun"},   {53, L"tga"},   {54, L"vicar"},
        {55, L"viff"},  {56, L"wbmp"}, {57, L"webp"},  {58, L"xbm"},   {59, L"xpm"},
        {60, L"jpg"},
    };
    return table;
}

void FillFormatIdByExt() { (void)FormatIdByExt(); }

void FillExtByFormatId() { (void)ExtByFormatId(); }

// An unknown id, a negative one included, yields an empty name rather than a default format.
std::wstring FormatNameById(int formatId) {
    const auto& table = ExtByFormatId();
    auto it = table.find(formatId);
    return it == table.end() ? std::wstring() : it->second;
}

bool IsSupportedExt(const std::wstring& fileName) {
    // Example: "Photo.TAR.JPEG" splits at the last dot, giving "JPEG", which is lower-cased to
    // "jpeg" (id 1) and accepted; "archive." and "README" return false.
    auto dot = fileName.rfind(L'.');
    if (dot == std::wstring::npos || dot + 1 == fileName.size()) return false;
    std::wstring ext = fileName.substr(dot + 1);
    // Only ASCII A to Z are folded; any other letter keeps its case and misses the lower-case
    // table.
    for (auto& c : ext) {
        if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
    }
    std::string key;
    if (!Unicode2Utf8(ext, key)) return false;
    // The id of "jpg" is 0, which the positive-id test below would reject, so it is accepted here
    // by name.
    if (key == "jpg") return true;
    const auto& table = FormatIdByExt();
    auto it = table.find(key);
    return it != table.end() && it->second > 0;
}
