/*
 * Builds one SVG string that shows a conversion as two chains side by side, the source at the left
 * and the result at the right. Draw turns each module and modifier of both presets into a tagBOX
 * of words, RowTops sets the boxes' heights on the page, and the drawing functions then append
 * shapes to the same string. That order matters: the words decide a box's height, and the height
 * moves everything below it. The functions keep no state of their own, so the boxes, the tops and
 * the string are handed from one to the next, and an index into a preset's list is also the index
 * of its box and its row.
 */
#include "ConversionPicture.h"

#include "PresetText.h"
#include "ProductTable.h"

#include <algorithm>

namespace {
using CChanges = CConversionChanges;

// The grid, in pixels at the picture's own size, whole numbers alone so that every build writes
// the same bytes. Across: the rails of the source's modifiers, the source chain, the lines of
// the modules' fates, the target chain, the rails of the target's modifiers.
constexpr int kWidth = 340;
constexpr int kBoxWidth = 124;
constexpr int kBeforeX = 26;
constexpr int kBeforeRight = kBeforeX + kBoxWidth;
// The boxes span 26 to 150 and 190 to 314, which leaves 26 pixels outside either chain for the
// rails and 40 between the chains for the fate lines. A change to one of these positions has to be
// weighed against kWidth and the rails.
constexpr int kAfterX = 190;
constexpr int kAfterRight = kAfterX + kBoxWidth;
constexpr int kFateBend = (kBeforeRight + kAfterX) / 2;
constexpr int kRailGap = 4; // from a box's outer edge to the nearest rail
// The outermost rail lies 4 + 4 * 4 = 20 pixels from its box, at x 6 on the left and 334 on the
// right, still inside the 340 of the picture. Modifiers 0 and 5 share a rail.
constexpr int kLanes = 5;   // rails beside a chain; modifier j takes rail j % kLanes
constexpr int kLaneStep = 4;
constexpr int kMargin = 4;
// Down.
constexpr int kNameY = 16;
constexpr int kHeadingY = 34;
constexpr int kFirstRowY = 58;
constexpr int kSectionGap = 22; // between the modules and the modifiers, for the label
constexpr int kLineHeight = 13;
constexpr int kBoxPadding = 6;
constexpr int kRowGap = 6;
constexpr int kFateY = 16;    // where a module's fate line leaves its box, from the top
constexpr int kLinkY = 9;     // where a modifier's links leave its box
// Lanes 0 to 4 arrive 5, 9, 13, 17 and 21 pixels below the top of the module's box. The lowest box
// has two lines and is 32 high, so the last arrow, reaching 3 pixels lower, still ends beside it.
constexpr int kLinkInset = 5; // where the first rail's link meets a module's box
// Marks.
constexpr int kArrow = 3;
constexpr int kCross = 4;
// The stub ends at x 162 and its cross reaches from 158 to 166, well short of the target chain at
// 190, so a removal cannot be taken for a line to a module.
constexpr int kRemovedStub = 12;
constexpr int kCutStub = 14;
constexpr int kCutStep = 4;
// Characters of an 11-pixel monospaced face (0.6 of its size each) that a box holds.
constexpr int kFontSize = 11;
constexpr int kTextInset = 4;
// 17 characters of 6.6 pixels take 112.2, and with the inset of 4 they end 7.8 pixels before the
// right edge of a box 124 wide. SVG text does not wrap by itself, so Fitting and Wrap measure
// against this number.
constexpr int kChars = 17;
constexpr int kNameChars = 44;

std::string Num(int n) {
    return std::to_string(n);
}

// Text for an element's content or a quoted attribute: no preset's name makes markup of it.
std::string Escaped(const std::string& strText) {
    std::string strOut;
    strOut.reserve(strText.size());
    for (const char c : strText) {
        // The text is read once, character by character, so the ampersand of an entity just
        // written is not escaped again. The apostrophe is left as it is, so an attribute holding
        // this text must stand in double quotes.
        switch (c) {
        case '&':
            strOut += "&amp;";
            break;
        case '<':
            strOut += "&lt;";
            break;
        case '>':
            strOut += "&gt;";
            break;
        case '"':
            strOut += "&quot;";
            break;
        default:
            strOut += c;
        }
    }
    return strOut;
}

// A preset's name as a picture shows it: made UTF-8, its control characters written out, and
// cut to nChars characters (not bytes) with an ellipsis when longer.
std::string ShownName(const std::string& strName, std::size_t nChars) {
    const std::string strText = CPresetText::Printable(CPresetText::ToUtf8(strName));
    std::size_t nCount = 0;
    for (std::size_t i = 0; i < strText.size(); ++i) {
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so any other byte
        // begins a character.
        const bool bStart = (static_cast<unsigned char>(strText[i]) & 0xC0) != 0x80;
        // The cut falls at the first byte of character nChars + 1, so no character is split. The
        // ellipsis comes on top: with 44, a longer name shows 44 characters and the ellipsis. A
        // limit of npos can't be exceeded, which is how Draw asks for the whole name.
        if (bStart && ++nCount > nChars) {
            return strText.substr(0, i) + "\xE2\x80\xA6";
        }
    }
    return strText;
}

// Joined({3, 4}, ", ") gives "3, 4". An empty list gives an empty string.
std::string Joined(const std::vector<int>& indices, const char* lpszBetween) {
    std::string strText;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        strText += (i == 0 ? "" : lpszBetween) + Num(indices[i]);
    }
    return strText;
}

// The long form where a box holds it, else the short.
std::string Fitting(const std::string& strLong, const std::string& strShort) {
    // The short form is not measured, so the caller has to choose one that fits.
    return strLong.size() <= static_cast<std::size_t>(kChars) ? strLong : strShort;
}

// Words in lines a box holds; a word longer than a line is cut where the line ends.
void Wrap(const std::string& strText, std::vector<std::string>& lines) {
    std::string strLine;
    std::size_t nAt = 0;
    while (nAt < strText.size()) {
        std::size_t nEnd = strText.find(' ', nAt);
        nEnd = nEnd == std::string::npos ? strText.size() : nEnd;
        std::string strWord = strText.substr(nAt, nEnd - nAt);
        nAt = nEnd + 1;
        // The pending line is written out first, so the pieces of a long word follow the words
        // before it. A word of 40 characters gives two full lines of 17, and the 6 left over start
        // a line that later words may join.
        while (strWord.size() > static_cast<std::size_t>(kChars)) {
            if (!strLine.empty()) {
                lines.push_back(strLine);
                strLine.clear();
            }
            lines.push_back(strWord.substr(0, kChars));
            strWord.erase(0, kChars);
        }
        // The 1 is the space between the words. "cut: links 1, 3-5" comes to 13 + 1 + 3 = 17 and
        // stays on one line; with "3-5," in place of "3-5" it would be 18, and that word starts
        // the next line.
        if (!strLine.empty() && strLine.size() + 1 + strWord.size() > kChars) {
            lines.push_back(strLine);
            strLine.clear();
        }
        strLine += (strLine.empty() ? "" : " ") + strWord;
    }
    // The last line is still pending when the text ends; without this step it would be lost. An
    // empty text adds no line at all.
    if (!strLine.empty()) {
        lines.push_back(strLine);
    }
}

// An empty list still gives "()", so a title says that there are no parameters instead of leaving
// a gap.
std::string ParamList(const CArray<tagPARAM, tagPARAM>& params) {
    std::string strText;
    for (int i = 0; i < params.GetSize(); ++i) {
        strText += (i == 0 ? "" : " ") + CPresetText::Param(params.GetAt(i));
    }
    return "(" + strText + ")";
}

// "module 6: type 0x14, effect 102, parameters (1 2 3)", as a title's line names one.
std::string ModuleText(const std::string& strName, int nIndex, const CFxModule& module) {
    return strName + " " + Num(nIndex) + ": type " + CPresetText::Type(module.m_nType) +
           ", effect " + Num(module.m_nEffectId) + ", parameters " + ParamList(module.m_params);
}

// Links are listed in the modifier's own order, and a modifier without links gives "()".
std::string LinkList(const CModifier& modifier) {
    std::string strText;
    for (int l = 0; l < modifier.m_links.GetSize(); ++l) {
        strText += (l == 0 ? "" : " ") + CPresetText::LinkTarget(modifier.m_links.GetAt(l));
    }
    return "(" + strText + ")";
}

// "1, 3-5": the indices in runs.
std::string Runs(const std::vector<int>& indices) {
    std::string strText;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        std::size_t nLast = i;
        // A run grows while the next index is exactly one higher, so the list has to be in
        // ascending order to be shortened fully.
        while (nLast + 1 < indices.size() && indices[nLast + 1] == indices[nLast] + 1) {
            ++nLast;
        }
        strText += (i == 0 ? "" : ", ") + CPresetText::Range(indices[i], indices[nLast]);
        // Jumps to the end of the run, and the loop's own step then goes to the next one. For 1,
        // 3, 4, 5 the first run covers position 0 and the second positions 1 to 3.
        i = nLast;
    }
    return strText;
}

// One box of a chain: its words, whether it is drawn dashed (a module or modifier that one side
// alone has), its title (what it holds before and after, for a pointer and the keyboard) and
// its class (the element and its fate or origin).
struct tagBOX {
    // The first line is drawn bold, and the number of lines alone sets the height of the box.
    std::vector<std::string> lines;
    bool bDashed = false;
    std::string strClass;
    std::string strTitle;
};

// Three lines give 3 * 13 + 6 = 45. RowTops, DrawBoxes and DrawCuts all measure a box here, which
// keeps the rows, the frames and the crosses in agreement.
int Height(const tagBOX& box) {
    return static_cast<int>(box.lines.size()) * kLineHeight + kBoxPadding;
}

// A title's lines: what the box's module or modifier was before the conversion and what it is
// after, so that a pointer or the keyboard on either side finds both.
tagBOX BeforeModule(const CChanges& changes, int a) {
    const CFxModule& module = *changes.GetSource().m_modules.GetAt(a);
    const CPreset& converted = changes.GetConverted();
    const CChanges::tagFATE& fate = changes.GetModuleFates()[a];
    tagBOX box;
    box.lines = {Num(a) + "  " + CPresetText::Type(module.m_nType),
                 "effect " + Num(module.m_nEffectId)};
    box.strTitle = "before: " + ModuleText("source module", a, module);
    switch (fate.nFate) {
    case CChanges::kKept:
        break;
    case CChanges::kMoved:
        // Moved and merged modules must have at least one target, since the first is read without
        // a check.
        box.lines.push_back("now " + Num(fate.to[0]));
        break;
    case CChanges::kRemoved:
        box.lines.push_back("removed");
        box.bDashed = true;
        // Written here because the loop below adds its "after" lines from the targets in fate.to,
        // and a removed module has none to name.
        box.strTitle += "\nafter: removed by the conversion";
        break;
    case CChanges::kMerged:
        box.lines.push_back("merged into " + Num(fate.to[0]));
        break;
    case CChanges::kSplit:
        box.lines.push_back("split into " + Joined(fate.to, ", "));
        break;
    }
    for (const int k : fate.to) {
        // A merged module names the one that took it in. Of a split module's targets, the one that
        // GetModuleAfter returns is called simply the module, and the others are named as split
        // from it.
        const char* lpszName = fate.nFate == CChanges::kMerged  ? "merged into module"
                               : k == changes.GetModuleAfter(a) ? "module"
                                                                : "split from it, module";
        box.strTitle += "\nafter: " + ModuleText(lpszName, k, *converted.m_modules.GetAt(k));
    }
    // The class carries the word for the fate, so a style sheet can tell removed boxes from moved
    // ones. DrawFates puts the same word on the module's line.
    box.strClass = std::string("module ") + CChanges::FateWord(fate.nFate);
    return box;
}

// What became of a module's parameters against those of its basis, in the box's words.
void ParamLines(const CChanges& changes, int k, std::vector<std::string>& lines) {
    // The diff is dereferenced unchecked, so this may be called only for a module that came from a
    // source module. AfterModule returns before this point for an inserted one.
    const CParamListDiff& diff = *changes.GetParamDiff(k);
    const CChanges::tagORIGIN& origin = changes.GetModuleOrigins()[k];
    const int nBasisParams = changes.GetSource().m_modules.GetAt(origin.nBasis)->m_params.GetSize();
    const int nParams = changes.GetConverted().m_modules.GetAt(k)->m_params.GetSize();
    // With both lists filled and nothing kept, one line replaces the counts. If either list is
    // empty, the counts below tell it better, as parameters that were only added or only dropped.
    if (diff.KeepsNothing() && nBasisParams > 0 && nParams > 0) {
        lines.push_back("new parameters");
        return;
    }
    // One counter per kind of entry, indexed by the kind's value. This relies on kAdded being the
    // highest; a kind numbered above it would be counted outside the array.
    int nCounts[CParamListDiff::kAdded + 1] = {};
    for (const CParamListDiff::tagENTRY& entry : diff.GetEntries()) {
        ++nCounts[entry.nKind];
    }
    if (nCounts[CParamListDiff::kAdded] > 0) {
        lines.push_back("+" + CPresetText::Count(nCounts[CParamListDiff::kAdded], "parameter"));
    }
    if (nCounts[CParamListDiff::kDropped] > 0) {
        lines.push_back("-" + CPresetText::Count(nCounts[CParamListDiff::kDropped], "parameter"));
    }
    if (const int nMoved = nCounts[CParamListDiff::kMoved]) {
        lines.push_back(Fitting(CPresetText::Count(nMoved, "parameter") + " moved",
                                Num(nMoved) + " params moved"));
    }
    if (const int nChanged = nCounts[CParamListDiff::kChanged]) {
        lines.push_back(Fitting(CPresetText::Count(nChanged, "value") + " changed",
                                Num(nChanged) + " changed"));
    }
}

// The counterpart of BeforeModule, seen from the result. It compares the module with the first
// source module it came from, so an inserted module, which has none, is finished early.
tagBOX AfterModule(const CChanges& changes, int k) {
    const CFxModule& module = *changes.GetConverted().m_modules.GetAt(k);
    const CChanges::tagORIGIN& origin = changes.GetModuleOrigins()[k];
    tagBOX box;
    box.lines.push_back(Num(k) + "  " + CPresetText::Type(module.m_nType));
    box.strClass = std::string("module ") + CChanges::OriginWord(origin.nOrigin, "inserted");
    // Prepared before the branches because both ways out end the title with it, which keeps the
    // "before" lines above the "after" line.
    const std::string strAfter = "\nafter: " + ModuleText("module", k, module);
    if (origin.nOrigin == CChanges::kFromNothing) {
        box.lines.push_back("effect " + Num(module.m_nEffectId));
        box.lines.push_back("inserted");
        box.bDashed = true;
        box.strTitle = "before: none, inserted by the conversion" + strAfter;
        return box;
    }
    const CPreset& source = changes.GetSource();
    const CFxModule& before = *source.m_modules.GetAt(origin.from[0]);
    const std::string strEffect = "effect " + Num(module.m_nEffectId);
    // "effect 102 -> 104" has exactly 17 characters and fits. "effect 102 -> 1040" has 18, so the
    // box says "effect -> 1040" and leaves the old number to the title.
    box.lines.push_back(
        before.m_nEffectId == module.m_nEffectId
            ? strEffect
            : Fitting("effect " + Num(before.m_nEffectId) + " -> " + Num(module.m_nEffectId),
                      "effect -> " + Num(module.m_nEffectId)));
    switch (origin.nOrigin) {
    case CChanges::kFromMoved:
        box.lines.push_back("was " + Num(origin.from[0]));
        break;
    case CChanges::kFromMerge:
        box.lines.push_back("merged from " + Joined(origin.from, ", "));
        break;
    case CChanges::kFromSplit:
        box.lines.push_back("split from " + Num(origin.from[0]));
        break;
    // A module that kept its place gets no line about its origin, as the same number stands in the
    // box beside it.
    default:
        break;
    }
    // The first line already shows the new type; this one tells that it differs from the source's.
    if (before.m_nType != module.m_nType) {
        box.lines.push_back("type -> " + CPresetText::Type(module.m_nType));
    }
    ParamLines(changes, k, box.lines);
    box.strTitle =
        "before: " + ModuleText(origin.nOrigin == CChanges::kFromSplit ? "split from source module"
                                                                       : "source module",
                                origin.from[0], before);
    // Starts at 1 because the first source module is already named above. Further entries are the
    // modules merged into it, one title line apiece.
    for (std::size_t i = 1; i < origin.from.size(); ++i) {
        box.strTitle += "\nbefore: " + ModuleText("merged into it, source module", origin.from[i],
                                                  *source.m_modules.GetAt(origin.from[i]));
    }
    box.strTitle += strAfter;
    return box;
}

// The 2 in the test stands for the comma and the space. Parts of 8 and 7 characters make 17 and
// share a line; one character more puts them on two lines, and the box grows by 13 pixels.
void KindLine(const CModifier& modifier, std::vector<std::string>& lines) {
    const std::string strKind = "kind " + Num(modifier.m_nType);
    const std::string strLinks = CPresetText::Count(modifier.m_links.GetSize(), "link");
    if (strKind.size() + 2 + strLinks.size() <= static_cast<std::size_t>(kChars)) {
        lines.push_back(strKind + ", " + strLinks);
    } else {
        lines.push_back(strKind);
        lines.push_back(strLinks);
    }
}

std::string ModifierText(const std::string& strName, int nIndex, const CModifier& modifier) {
    return strName + " " + Num(nIndex) + ": kind " + Num(modifier.m_nType) + ", links " +
           LinkList(modifier);
}

// Unlike a module's box, this one gives the reason for a removal, wrapped in the box and whole in
// the title.
tagBOX BeforeModifier(const CChanges& changes, int j) {
    const CModifier& modifier = *changes.GetSource().m_modifiers.GetAt(j);
    const CChanges::tagFATE& fate = changes.GetModifierFates()[j];
    tagBOX box;
    box.lines.push_back("modifier " + Num(j));
    KindLine(modifier, box.lines);
    box.strTitle = "before: " + ModifierText("source modifier", j, modifier);
    box.strClass = std::string("modifier ") + CChanges::FateWord(fate.nFate);
    if (fate.nFate == CChanges::kRemoved) {
        Wrap("removed: " + fate.strWhy, box.lines);
        box.bDashed = true;
        box.strTitle += "\nafter: removed: " + fate.strWhy;
        // Returns before fate.to is read. Any other fate needs a target there, because the first
        // one is used below without a check.
        return box;
    }
    if (fate.nFate == CChanges::kMoved) {
        box.lines.push_back("now " + Num(fate.to[0]));
    }
    box.strTitle +=
        "\nafter: " +
        ModifierText("modifier", fate.to[0], *changes.GetConverted().m_modifiers.GetAt(fate.to[0]));
    return box;
}

// Links matter here as much as the modifier itself: the box counts those re-pointed and names
// those cut, and the title gives the reason for each cut.
tagBOX AfterModifier(const CChanges& changes, int k) {
    const CModifier& modifier = *changes.GetConverted().m_modifiers.GetAt(k);
    const CChanges::tagORIGIN& origin = changes.GetModifierOrigins()[k];
    tagBOX box;
    box.lines.push_back("modifier " + Num(k));
    KindLine(modifier, box.lines);
    box.strClass = std::string("modifier ") + CChanges::OriginWord(origin.nOrigin, "added");
    const std::string strAfter = "\nafter: " + ModifierText("modifier", k, modifier);
    if (origin.nOrigin == CChanges::kFromNothing) {
        box.lines.push_back("added");
        box.bDashed = true;
        box.strTitle = "before: none, added by the conversion" + strAfter;
        // An added modifier has no source to compare with, so origin.from must not be read for it.
        return box;
    }
    if (origin.nOrigin == CChanges::kFromMoved) {
        box.lines.push_back("was " + Num(origin.from[0]));
    }
    box.strTitle = "before: " +
                   ModifierText("source modifier", origin.from[0],
                                *changes.GetSource().m_modifiers.GetAt(origin.from[0])) +
                   strAfter;
    const std::vector<CChanges::tagLINK>& links = changes.GetLinks(k);
    std::vector<int> cut;
    int nRepointed = 0;
    for (int l = 0; l < static_cast<int>(links.size()); ++l) {
        // The comparison counts as 1 or 0. Cut links are collected by their position instead, as
        // the box names them.
        nRepointed += links[l].nChange == CChanges::kLinkRepointed;
        if (links[l].nChange == CChanges::kLinkCut) {
            cut.push_back(l);
            // A cut link must carry its old target in pBefore, which is dereferenced here to say
            // where the link used to lead.
            box.strTitle += "\nlink " + Num(l) + " cut (was " +
                            CPresetText::LinkTarget(*links[l].pBefore) + "): " + links[l].strWhyCut;
        }
    }
    if (nRepointed > 0) {
        box.lines.push_back(Num(nRepointed) + " re-pointed");
    }
    // This has to stay the last thing added to the box: DrawCuts puts its crosses beside the
    // bottom line, expecting the cut links to be named there.
    if (!cut.empty()) {
        Wrap(std::string(cut.size() == 1 ? "cut: link " : "cut: links ") + Runs(cut), box.lines);
    }
    return box;
}

// Boxes side by side by index, each row as high as its higher box.
std::vector<int> RowTops(const std::vector<tagBOX>& before, const std::vector<tagBOX>& after,
                         int& y) {
    std::vector<int> tops;
    const std::size_t nRows = std::max(before.size(), after.size());
    for (std::size_t r = 0; r < nRows; ++r) {
        // One top serves both chains, so boxes of the same index start at the same height. With y
        // at 58 and boxes 32 and 45 high, the next row starts at 58 + 45 + 6 = 109.
        tops.push_back(y);
        int nHeight = 0;
        if (r < before.size()) {
            nHeight = Height(before[r]);
        }
        if (r < after.size()) {
            nHeight = std::max(nHeight, Height(after[r]));
        }
        // The gap is added after the last row too, so y returns one kRowGap below the lowest box.
        // Draw allows for that when it places the label between the sections.
        y += nHeight + kRowGap;
    }
    return tops;
}

// tops may be longer than boxes, as it covers the longer of the two chains, but must not be
// shorter.
void DrawBoxes(const std::vector<tagBOX>& boxes, const std::vector<int>& tops, int x,
               std::string& svg) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const tagBOX& box = boxes[i];
        // strClass goes in unescaped, so it has to be made of plain words; the title, which can
        // hold any reason text, is escaped. The title element is what viewers show for the group,
        // and tabindex lets the keyboard reach it.
        svg += "<g class=\"" + box.strClass + "\" tabindex=\"0\"><title>" + Escaped(box.strTitle) +
               "</title><rect x=\"" + Num(x) + "\" y=\"" + Num(tops[i]) + "\" width=\"" +
               Num(kBoxWidth) + "\" height=\"" + Num(Height(box)) +
               "\" rx=\"3\" fill=\"none\" stroke=\"currentColor\"" +
               (box.bDashed ? " stroke-dasharray=\"4 3\"" : "") + "/>";
        for (std::size_t l = 0; l < box.lines.size(); ++l) {
            svg += "<text x=\"" + Num(x + kTextInset) + "\" y=\"" +
                   Num(tops[i] + kLineHeight * static_cast<int>(l + 1) - 2) + "\"" +
                   (l == 0 ? " font-weight=\"bold\"" : "") + ">" + Escaped(box.lines[l]) +
                   "</text>";
        }
        svg += "</g>";
    }
}

// lpszExtra is put into the tag as it is, so it must be finished attributes with a leading space.
// Only strText is escaped.
std::string Text(int x, int y, const std::string& strText, const char* lpszExtra = "") {
    return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\"" + lpszExtra + ">" + Escaped(strText) +
           "</text>";
}

// From the right edge of source module a's box to the left edge of module k's after.
std::string FateCurve(int yFrom, int yTo) {
    // Both control points lie at x 170, halfway across, so the curve leaves and arrives
    // horizontally. Between two first rows it is "M150 74C170 74 170 74 190 74", a straight line.
    return "M" + Num(kBeforeRight) + " " + Num(yFrom) + "C" + Num(kFateBend) + " " + Num(yFrom) +
           " " + Num(kFateBend) + " " + Num(yTo) + " " + Num(kAfterX) + " " + Num(yTo);
}

// One path for each source module. A split module's path holds several curves from one point,
// while modules merged into one have separate paths that end together.
void DrawFates(const CChanges& changes, const std::vector<int>& tops, std::string& svg) {
    svg += "<g class=\"fates\" fill=\"none\" stroke=\"currentColor\">";
    const std::vector<CChanges::tagFATE>& fates = changes.GetModuleFates();
    for (std::size_t a = 0; a < fates.size(); ++a) {
        const int y = tops[a] + kFateY;
        std::string strPath;
        if (fates[a].nFate == CChanges::kRemoved) {
            // After the stub, the pen steps back to the cross's upper left corner, draws to the
            // lower right, jumps up 8 and draws to the lower left. The minus signs also separate
            // the numbers, which SVG path syntax allows.
            strPath = "M" + Num(kBeforeRight) + " " + Num(y) + "h" + Num(kRemovedStub) + "m-" +
                      Num(kCross) + "-" + Num(kCross) + "l" + Num(2 * kCross) + " " +
                      Num(2 * kCross) + "m0-" + Num(2 * kCross) + "l-" + Num(2 * kCross) + " " +
                      Num(2 * kCross);
        }
        for (const int k : fates[a].to) {
            strPath += FateCurve(y, tops[k] + kFateY);
        }
        svg += std::string("<path class=\"") + CChanges::FateWord(fates[a].nFate) + "\" d=\"" +
               strPath + "\"/>";
    }
    svg += "</g>";
}

// Each assigned link of each modifier, from its box out to its rail and along it to the module
// it reaches, with an arrow into that module's box. nSide is -1 for the source (rails on the
// left), 1 for the target.
void DrawLinks(const CPreset& preset, const std::vector<int>& moduleTops,
               const std::vector<int>& modifierTops, int nSide, std::string& svg) {
    const int nEdge = nSide < 0 ? kBeforeX : kAfterRight;
    svg += std::string("<g class=\"links ") + (nSide < 0 ? "before" : "after") +
           "\" fill=\"none\" stroke=\"currentColor\" stroke-opacity=\"0.6\">";
    // Drawn from the point where the link meets the box: two short strokes outward, one up and one
    // down, so the tip points into the box. For the source this is "l-3-3m3 3l-3 3", and nSide
    // mirrors it for the target.
    const std::string strArrow = "l" + Num(nSide * kArrow) + "-" + Num(kArrow) + "m" +
                                 Num(-nSide * kArrow) + " " + Num(kArrow) + "l" +
                                 Num(nSide * kArrow) + " " + Num(kArrow);
    for (int j = 0; j < preset.m_modifiers.GetSize(); ++j) {
        const CModifier& modifier = *preset.m_modifiers.GetAt(j);
        const int nLane = j % kLanes;
        // Modifier 7 takes lane 2, which is 4 + 2 * 4 = 12 pixels out: x 14 for the source and 326
        // for the target.
        const int nRail = nEdge + nSide * (kRailGap + nLane * kLaneStep);
        const std::string strStart =
            "M" + Num(nEdge) + " " + Num(modifierTops[j] + kLinkY) + "H" + Num(nRail) + "V";
        for (int l = 0; l < modifier.m_links.GetSize(); ++l) {
            const int a = modifier.m_links.GetAt(l).nModule;
            // A link that names no module of the list belongs to a modifier the conversion
            // removed without following its links; it reaches nothing to draw.
            if (a == tagPARAM_LINK::kUnassigned || a >= preset.m_modules.GetSize()) {
                continue;
            }
            // strStart ends in "V", so the height of the module's entry point must follow
            // directly. The lane is part of that height, which keeps links from neighbouring
            // modifiers apart where they reach the same module.
            svg += "<path d=\"" + strStart + Num(moduleTops[a] + kLinkInset + nLane * kLaneStep) +
                   "H" + Num(nEdge) + strArrow + "\"/>";
        }
    }
    svg += "</g>";
}

// A cut link: a stub from its modifier's box that ends in a cross, beside the box's last line,
// which names the links cut, and up from there.
void DrawCuts(const CChanges& changes, const std::vector<tagBOX>& boxes,
              const std::vector<int>& tops, std::string& svg) {
    svg += "<g class=\"cuts\" fill=\"none\" stroke=\"currentColor\">";
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        // Places the lowest cross beside the box's bottom line. In a box of three lines, 45 high,
        // it lies 45 - 6 - 3 = 36 below the top.
        const int nLowest = tops[k] + Height(boxes[k]) - kBoxPadding - kArrow;
        // Below the rail's start, which leaves the box at kLinkY.
        const int nPlaces = std::max(1, (nLowest - tops[k] - 2 * kLinkY) / kCutStep + 1);
        // Counts the cuts of this modifier alone. For the box 45 high there are (36 - 18) / 4 + 1
        // = 5 places, 36, 32, 28, 24 and 20 below the top, and a sixth cut would fall on the first
        // again. At least one place is kept because the count is used as a divisor.
        int nCut = 0;
        for (const CChanges::tagLINK& link : changes.GetLinks(static_cast<int>(k))) {
            if (link.nChange != CChanges::kLinkCut) {
                continue;
            }
            const int y = nLowest - (nCut++ % nPlaces) * kCutStep;
            svg += "<path d=\"M" + Num(kAfterRight) + " " + Num(y) + "h" + Num(kCutStub) + "m-" +
                   Num(kArrow) + "-" + Num(kArrow) + "l" + Num(2 * kArrow) + " " + Num(2 * kArrow) +
                   "m0-" + Num(2 * kArrow) + "l-" + Num(2 * kArrow) + " " + Num(2 * kArrow) +
                   "\"/>";
        }
    }
    svg += "</g>";
}

// What the picture shows, in a few sentences, for a reader that does not see it.
std::string Description(const CChanges& changes) {
    // Indexed by the fate's value, so kSplit has to remain the highest fate. The counts are of
    // source modules: two merged into others count as two, and one split into three counts as one.
    int nFates[CChanges::kSplit + 1] = {};
    for (const CChanges::tagFATE& fate : changes.GetModuleFates()) {
        ++nFates[fate.nFate];
    }
    int nInserted = 0;
    for (const CChanges::tagORIGIN& origin : changes.GetModuleOrigins()) {
        // Inserted modules have no fate, as they were not in the source, so they are counted from
        // the origins of the result. Added modifiers are counted the same way below.
        nInserted += origin.nOrigin == CChanges::kFromNothing;
    }
    int nAdded = 0;
    int nRepointed = 0;
    int nCut = 0;
    for (std::size_t k = 0; k < changes.GetModifierOrigins().size(); ++k) {
        nAdded += changes.GetModifierOrigins()[k].nOrigin == CChanges::kFromNothing;
        for (const CChanges::tagLINK& link : changes.GetLinks(static_cast<int>(k))) {
            nRepointed += link.nChange == CChanges::kLinkRepointed;
            nCut += link.nChange == CChanges::kLinkCut;
        }
    }
    int nRemovedModifiers = 0;
    for (const CChanges::tagFATE& fate : changes.GetModifierFates()) {
        nRemovedModifiers += fate.nFate == CChanges::kRemoved;
    }
    const CPreset& source = changes.GetSource();
    const CPreset& converted = changes.GetConverted();
    return "Modules: " + Num(source.m_modules.GetSize()) + " before, " +
           Num(converted.m_modules.GetSize()) + " after; " + Num(nFates[CChanges::kKept]) +
           " kept at their place, " + Num(nFates[CChanges::kMoved]) + " moved, " +
           Num(nFates[CChanges::kRemoved]) + " removed, " + Num(nFates[CChanges::kMerged]) +
           " merged, " + Num(nFates[CChanges::kSplit]) + " split, " + Num(nInserted) +
           " inserted. Modifiers: " + Num(source.m_modifiers.GetSize()) + " before, " +
           Num(converted.m_modifiers.GetSize()) + " after; " + Num(nRemovedModifiers) +
           " removed, " + Num(nAdded) + " added; " + CPresetText::Count(nRepointed, "link") +
           " re-pointed, " + Num(nCut) + " cut. Blocks: " +
           CPresetText::Count(static_cast<int>(changes.GetBlockBytes().size()), "byte") +
           " changed. The modules before are on the left and after on the right, each source "
           "module joined by a line to where it went; a dashed box is a module or modifier "
           "that only one side has, and a cross marks a module removed or a link cut. Each "
           "modifier's links run along the outer side of its chain to the modules they reach.";
}
} // namespace

// Composes the words of every box before writing any markup, because the opening tag already needs
// the full height.
std::string CConversionPicture::Draw(const CConversionChanges& changes) {
    const CPreset& source = changes.GetSource();
    const CPreset& converted = changes.GetConverted();
    std::vector<tagBOX> modulesBefore;
    for (int a = 0; a < source.m_modules.GetSize(); ++a) {
        modulesBefore.push_back(BeforeModule(changes, a));
    }
    std::vector<tagBOX> modulesAfter;
    for (int k = 0; k < converted.m_modules.GetSize(); ++k) {
        modulesAfter.push_back(AfterModule(changes, k));
    }
    std::vector<tagBOX> modifiersBefore;
    for (int j = 0; j < source.m_modifiers.GetSize(); ++j) {
        modifiersBefore.push_back(BeforeModifier(changes, j));
    }
    std::vector<tagBOX> modifiersAfter;
    for (int k = 0; k < converted.m_modifiers.GetSize(); ++k) {
        modifiersAfter.push_back(AfterModifier(changes, k));
    }
    int y = kFirstRowY;
    const std::vector<int> moduleTops = RowTops(modulesBefore, modulesAfter, y);
    // y is 6 below the last module box. The label's baseline comes to y + 12, which is 18 below
    // that box and 10 above the first modifier box.
    const int nModifiersLabel = y + kSectionGap - kRowGap - 4;
    y += kSectionGap;
    const std::vector<int> modifierTops = RowTops(modifiersBefore, modifiersAfter, y);
    const int nFooter = y + kLineHeight;
    // The second footer line has its baseline at nFooter + 13, and the margin of 4 leaves room for
    // the letters that reach below it.
    const int nHeight = nFooter + kLineHeight + kMargin;

    const std::string strFrom = CProductTable::Describe(source.m_nProductId);
    const std::string strTo = CProductTable::Describe(converted.m_nProductId);
    // The namespace lets the text stand as an SVG file by itself, and the class ties it to the
    // style rules below.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"presetconv-picture\" "
                      "role=\"graphics-document\" viewBox=\"0 0 " +
                      Num(kWidth) + " " + Num(nHeight) + "\" width=\"" + Num(kWidth) +
                      "\" height=\"" + Num(nHeight) + "\" font-family=\"monospace\" font-size=\"" +
                      Num(kFontSize) + "\" fill=\"currentColor\">";
    // The title carries the whole name, while the heading in the picture cuts it to kNameChars.
    svg +=
        "<title>" +
        Escaped("What converting \"" + ShownName(source.m_strName.GetString(), std::string::npos) +
                "\" from " + strFrom + " to " + strTo + " changes") +
        "</title>";
    svg += "<desc>" + Escaped(Description(changes)) + "</desc>";
    // A style element inside a page applies to the whole page, so the selectors all begin with the
    // picture's own class. The shapes use currentColor and follow the one colour set here. A page
    // can override ink and paper through the two variables; otherwise the fallbacks apply, with a
    // second pair for dark mode.
    svg += "<style>.presetconv-picture{color:var(--picture-ink,#1f2328);"
           "background:var(--picture-paper,#fff)}@media (prefers-color-scheme:dark){"
           ".presetconv-picture{color:var(--picture-ink,#e4e7eb);background:var(--picture-paper,"
           "#15191e)}}.presetconv-picture [tabindex]:focus{outline:2px solid currentColor;"
           "outline-offset:1px}</style>";
    svg += Text(kMargin, kNameY, ShownName(source.m_strName.GetString(), kNameChars),
                " font-size=\"12\" font-weight=\"bold\"");
    svg += Text(kBeforeX, kHeadingY, "before", " font-weight=\"bold\"") +
           Text(kBeforeX, kHeadingY + kLineHeight, strFrom) +
           Text(kAfterX, kHeadingY, "after", " font-weight=\"bold\"") +
           Text(kAfterX, kHeadingY + kLineHeight, strTo);
    svg += "<g class=\"modules before\">";
    DrawBoxes(modulesBefore, moduleTops, kBeforeX, svg);
    svg += "</g><g class=\"modules after\">";
    DrawBoxes(modulesAfter, moduleTops, kAfterX, svg);
    svg += "</g>";
    DrawFates(changes, moduleTops, svg);
    svg += Text(kBeforeX, nModifiersLabel, "modifiers", " font-weight=\"bold\"") +
           Text(kAfterX, nModifiersLabel, "modifiers", " font-weight=\"bold\"");
    svg += "<g class=\"modifiers before\">";
    DrawBoxes(modifiersBefore, modifierTops, kBeforeX, svg);
    svg += "</g><g class=\"modifiers after\">";
    DrawBoxes(modifiersAfter, modifierTops, kAfterX, svg);
    svg += "</g>";
    // Both sides use the same tops, since a row has one height for both chains. The side alone
    // decides which edge the links leave from and which way the rails go.
    DrawLinks(source, moduleTops, modifierTops, -1, svg);
    DrawLinks(converted, moduleTops, modifierTops, 1, svg);
    // Needs the result's modifier boxes as well as their tops, as the crosses are placed up from
    // the bottom of a box.
    DrawCuts(changes, modifiersAfter, modifierTops, svg);
    const int nBytes = static_cast<int>(changes.GetBlockBytes().size());
    svg += Text(kMargin, nFooter,
                nBytes == 0 ? std::string("blocks: unchanged")
                            : "blocks: " + CPresetText::Count(nBytes, "byte") + " changed");
    svg += Text(kMargin, nFooter + kLineHeight, "product: " + strFrom + " -> " + strTo);
    svg += "</svg>\n";
    return svg;
}
