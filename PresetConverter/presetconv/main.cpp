// presetconv: converts presets of the effects processor family from one model to another,
// shows what a preset holds, checks preset files and tells what a conversion changes.

#include "BatchConversion.h"
#include "ExitStatus.h"
#include "InspectCommands.h"
#include "PlainConversion.h"
#include "ProductTable.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {
const char* const kExitStatusText = "Exit status:\n"
                                    "  0  success\n"
                                    "  1  a file could not be read, converted or written;\n"
                                    "     check: a file is not a valid preset\n"
                                    "  2  the command line is wrong\n";

const char* const kPlainFormText =
    "Plain form:\n"
    "  presetconv SOURCE DEST...\n"
    "  converts SOURCE as the library's ConvertPreset does: every DEST whose ending\n"
    "  (.vxa 0x56, .vxb 0x57, .vxc 0x5A, .vxd 0x58, in any letter case) names a product the\n"
    "  preset converts to receives a converted copy; the others are skipped. One line per\n"
    "  DEST says what became of it. After a failure the later DESTs are not processed.\n";

const char* const kTargetsText =
    "products to convert to, comma-separated: vxa, vxb, vxc, vxd, 0x56, 0x57, 0x58, 0x5A, or "
    "all (every product but the source's own)";

// Checks a product list as CProductTable::ParseList takes it.
CLI::Validator TargetsValidator() {
    return CLI::Validator(
        [](std::string& strList) {
            bool bAll = false;
            try {
                CProductTable::ParseList(strList, bAll);
            } catch (const std::invalid_argument& error) {
                return std::string(error.what());
            }
            return std::string();
        },
        "");
}

int UsageError(const std::string& strText) {
    std::fprintf(stderr, "presetconv: %s\nRun with --help for more information.\n",
                 strText.c_str());
    return kExitUsage;
}

int DefaultJobs() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
} // namespace

int main(int argc, char** argv) {
    CLI::App app("Converts presets of the effects processor family from one model to another.",
                 "presetconv");
    app.set_version_flag("--version", "presetconv " PRESETCONV_VERSION);
    app.footer(std::string(kPlainFormText) + "\n" + kExitStatusText);
    app.require_subcommand(0, 1);

    std::string strSource;
    std::vector<std::string> destinations;
    app.add_option("SOURCE", strSource, "the preset to convert (plain form)");
    app.add_option("DEST", destinations,
                   "destination files; the ending of each names its product (plain form)");

    tagBATCH_OPTIONS batch;
    batch.nJobs = DefaultJobs();
    std::string strConvertTargets;
    CLI::App* pConvert =
        app.add_subcommand("convert", "Convert presets, and folders of presets, to other products");
    pConvert->footer(kExitStatusText);
    pConvert->add_option("--to", strConvertTargets, kTargetsText)
        ->required()
        ->type_name("TARGETS")
        ->check(TargetsValidator());
    std::string strConvertSources;
    pConvert
        ->add_option("--from", strConvertSources,
                     "read only presets of these products as sources, by their endings: "
                     "vxa, vxb, vxc, vxd, 0x56, 0x57, 0x58, 0x5A; with --force, outputs beside "
                     "them are made again from these originals")
        ->type_name("PRODUCTS")
        ->check(TargetsValidator());
    pConvert
        ->add_option("-o,--output-dir", batch.strOutputDir,
                     "write the outputs into DIR, made when missing (default: beside each "
                     "source)")
        ->type_name("DIR");
    pConvert
        ->add_option("-j,--jobs", batch.nJobs,
                     "convert N files at a time (default: the number of cores)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    pConvert->add_flag("--force", batch.bForce, "replace outputs that exist already");
    pConvert->add_flag("-n,--dry-run", batch.bDryRun, "say what would be written; write nothing");
    pConvert->add_flag("--explain", batch.bExplain, "say what each conversion changes");
    pConvert->add_flag("-q,--quiet", batch.bQuiet,
                       "no progress bar and no line per output; failures and the summary only");
    pConvert
        ->add_option("FILE_OR_FOLDER", batch.inputs,
                     "presets, and folders searched (with the folders inside them) for "
                     ".vxa, .vxb, .vxc and .vxd files")
        ->required();

    bool bJson = false;
    std::vector<std::string> infoFiles;
    CLI::App* pInfo =
        app.add_subcommand("info", "Show what presets hold and to which products they convert");
    pInfo->footer(kExitStatusText);
    pInfo->add_flag("--json", bJson, "print JSON, as documented in the README");
    pInfo->add_option("FILE", infoFiles, "preset files")->required();

    std::vector<std::string> checkFiles;
    CLI::App* pCheck =
        app.add_subcommand("check", "Read preset files and say for each whether it is valid");
    pCheck->footer(kExitStatusText);
    pCheck->add_option("FILE", checkFiles, "preset files")->required();

    std::string strExplainSource;
    std::string strExplainTargets;
    CLI::App* pExplain =
        app.add_subcommand("explain", "Tell what converting a preset to a product changes");
    pExplain->footer(kExitStatusText);
    pExplain->add_option("SOURCE", strExplainSource, "the preset")->required();
    pExplain->add_option("--to", strExplainTargets, kTargetsText)
        ->required()
        ->type_name("TARGETS")
        ->check(TargetsValidator());

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? kExitSuccess : kExitUsage;
    }

    const bool bSubcommand = !app.get_subcommands().empty();
    if (bSubcommand && (!strSource.empty() || !destinations.empty())) {
        return UsageError("a subcommand takes no SOURCE or DEST before it");
    }
    if (pConvert->parsed()) {
        batch.targets = CProductTable::ParseList(strConvertTargets, batch.bAllTargets);
        if (!strConvertSources.empty()) {
            bool bAllSources = false;
            batch.sources = CProductTable::ParseList(strConvertSources, bAllSources);
        }
        return CBatchConversion(std::move(batch)).Run();
    }
    if (pInfo->parsed()) {
        return RunInfo(infoFiles, bJson);
    }
    if (pCheck->parsed()) {
        return RunCheck(checkFiles);
    }
    if (pExplain->parsed()) {
        bool bAll = false;
        const std::vector<int> targets = CProductTable::ParseList(strExplainTargets, bAll);
        return RunExplain(strExplainSource, targets, bAll);
    }
    if (strSource.empty()) {
        return UsageError("no SOURCE preset given");
    }
    if (destinations.empty()) {
        return UsageError("no DEST given for " + strSource);
    }
    return CPlainConversion::Run(strSource, destinations);
}
