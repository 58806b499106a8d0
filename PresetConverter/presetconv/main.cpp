// presetconv: converts presets of the effects processor family from one model to another,
// shows what a preset holds, checks preset files and tells what a conversion changes.

#include "BatchConversion.h"
#include "CommandWords.h"
#include "ExitStatus.h"
#include "HelpFormatter.h"
#include "InspectCommands.h"
#include "MidiCommands.h"
#include "PlainConversion.h"

#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"
#include "platform/ToolHost.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace {
// Shown below the general help and the help of the subcommands. The numbers are plain text here,
// so a change to the constants in ExitStatus.h has to be made in this text as well.
const char* const kExitStatusText = "Exit status:\n"
                                    "  0  success\n"
                                    "  1  a file could not be read, converted or written;\n"
                                    "     check: a file is not a valid preset\n"
                                    "     ports, send, receive: a MIDI port is missing or\n"
                                    "     failed, or a dump was not a whole, valid preset\n"
                                    "  2  the command line is wrong\n";

// A paragraph to a line: help is wrapped to the terminal.
const char* const kPlainFormText =
    "Plain form:\n"
    "  presetconv SOURCE DEST...\n"
    "  converts SOURCE as the library's ConvertPreset does: every DEST whose ending (.vxa 0x56, "
    ".vxb 0x57, .vxc 0x5A, .vxd 0x58, in any letter case) names a product the preset converts to "
    "receives a converted copy, replacing a file that is there; the others are skipped. One line "
    "per DEST says what became of it. After a failure the later DESTs are not processed.\n"
    "Files are named by path; '-' (standard input) is not read: name ./- for a file so named, and "
    "a file whose name begins with '-' after '--', which ends the options.\n";

// PRESETCONV_VERSION has to be a string literal, since the compiler joins it with the literals on
// either side.
const char* const kVersionText = "presetconv " PRESETCONV_VERSION "\n"
                                 "Copyright (c) the presetconv authors\n"
                                 "Licence: MIT. This is free software: you may use, change and "
                                 "pass it on; it comes with no warranty.";

const char* const kTargetsText =
    "products to convert to, comma-separated: vxa, vxb, vxc, vxd, 0x56, 0x57, 0x58, 0x5A, or "
    "all (every product but the source's own)";

const char* const kInputsText = "presets, and folders searched (with the folders inside them) "
                                "for .vxa, .vxb, .vxc and .vxd files";

const char* const kStandardInput = "-";
const char* const kHelpWord = "help";
const char* const kVersionWord = "version";

// The help pointer after every command-line error.
int UsageError(const std::string& strText, const std::string& strCommand = std::string()) {
    // The pointer names the subcommand's own help when the error belongs to one, and the general
    // help when strCommand is empty.
    const std::string strHelp =
        strCommand.empty() ? "presetconv --help" : "presetconv " + strCommand + " --help";
    // Standard output is buffered and standard error is not, so without this flush the error could
    // show before lines printed earlier.
    std::fflush(stdout);
    std::fprintf(stderr, "presetconv: %s\nRun '%s' for more information.\n",
                 CPresetText::Shown(strText).c_str(), strHelp.c_str());
    return kExitUsage;
}

// Checks a product list as CProductTable::ParseList takes it.
CLI::Validator ProductsValidator() {
    // CLI11 takes an empty string from a validator as acceptance and any other as the error's
    // text, so the words of the exception end up in the usage error. The empty second argument is
    // the validator's description, which help would otherwise show beside the option.
    return CLI::Validator(
        [](std::string& strList) {
            // ParseList needs somewhere to put this flag; only whether it throws matters here, and
            // the lists are parsed again for their values once the command runs.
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

// Beyond eight files at a time a batch is no faster, on memory or on a disk, and the system
// spends more of its time on the folders' locks.
constexpr unsigned kMostDefaultJobs = 8;

int DefaultJobs() {
    // hardware_concurrency may return 0 when the number is not known, and the inner max makes that
    // 1. So 0 cores give 1 job, 4 give 4, and 16 give 8.
    return static_cast<int>(
        std::min(kMostDefaultJobs, std::max(1u, std::thread::hardware_concurrency())));
}

// Names of files, none of them standard input; the usage error's status when one is.
bool NamesStandardInput(const std::vector<std::string>& files) {
    // Compares the whole word, so that ./- passes, as the refusal's own advice requires.
    return std::find(files.begin(), files.end(), kStandardInput) != files.end();
}

int StandardInputRefused(const std::string& strCommand) {
    return UsageError("'-' (standard input) cannot be read: name a preset file (./- for a file "
                      "named -)",
                      strCommand);
}

// The subcommand a first word that names no file is a slip for, if any.
std::string CloseCommand(const CLI::App& app, const std::string& strWord) {
    std::error_code error;
    // A file that exists wins over a likeness to a command, so that a preset with such a name can
    // still be the SOURCE of the plain form. The overload with an error code does not throw for a
    // path that cannot be looked up; it answers false, and the word is then compared with the
    // commands.
    if (strWord.empty() || strWord[0] == '-' || std::filesystem::exists(PathOf(strWord), error)) {
        return std::string();
    }
    return CCommandWords::CloseName(strWord, CCommandWords::CommandNames(app));
}

// "unknown command", with the name meant when there is one.
int UnknownCommand(const std::string& strWord, const std::string& strClose) {
    // The question after the semicolon is left out when no command is close enough to suggest.
    return UsageError("unknown command '" + strWord + "'" +
                      (strClose.empty() ? std::string() : "; did you mean '" + strClose + "'?"));
}

// The parser together with the variables its options write to. CLI11 keeps references to these
// members from the Add functions until the parse, so the object must stay where it is for that
// time. The subcommands belong to app, and the pointers to them are valid only as long as it
// lives.
struct tagCOMMANDS {
    CLI::App app{"Converts presets of the effects processor family from one model to another.",
                 "presetconv"};
    std::string strSource;
    std::vector<std::string> destinations;

    CLI::App* pConvert = nullptr;
    tagBATCH_OPTIONS batch;
    // The product lists stay text during the parse, where the validator only checks them;
    // RunConvert turns them into batch.targets and batch.sources.
    std::string strConvertTargets;
    std::string strConvertSources;
    // Kept as text so that RunConvert can tell an option not given (empty) from a bad number, and
    // can word the error itself.
    std::string strJobs;

    CLI::App* pInfo = nullptr;
    bool bJson = false;
    std::vector<std::string> infoFiles;

    CLI::App* pCheck = nullptr;
    std::vector<std::string> checkFiles;

    CLI::App* pExplain = nullptr;
    tagEXPLAIN_OPTIONS explain;
    std::string strExplainTargets;
};

void AddPlainForm(tagCOMMANDS& commands) {
    CLI::App& app = commands.app;
    // Before the subcommands, which take it over.
    app.formatter(std::make_shared<CHelpFormatter>(CHelpFormatter::HelpWidth()));
    app.set_version_flag("-V,--version", kVersionText);
    app.footer(std::string(kPlainFormText) + "\n" + kExitStatusText);
    // None or one subcommand: none means the plain form, and two in one command line are an error.
    app.require_subcommand(0, 1);
    // Neither positional is marked as required, because a subcommand goes without them;
    // RunPlainForm reports the one that is missing.
    app.add_option("SOURCE", commands.strSource, "the preset to convert (plain form)");
    app.add_option("DEST", commands.destinations,
                   "destination files; the ending of each names its product (plain form)");
}

void AddConvert(tagCOMMANDS& commands) {
    tagBATCH_OPTIONS& batch = commands.batch;
    // The default is in place before the parse, and RunConvert overwrites it only when --jobs is
    // given.
    batch.nJobs = DefaultJobs();
    CLI::App* pConvert = commands.app.add_subcommand(
        "convert", "Convert presets, and folders of presets, to other products");
    commands.pConvert = pConvert;
    pConvert->footer(kExitStatusText);
    // The check runs during the parse, so a wrong list ends as a usage error before RunConvert
    // starts.
    pConvert->add_option("--to", commands.strConvertTargets, kTargetsText)
        ->required()
        ->type_name("TARGETS")
        ->check(ProductsValidator());
    pConvert
        ->add_option("--from", commands.strConvertSources,
                     "read only presets of these products as sources, by their endings: "
                     "vxa, vxb, vxc, vxd, 0x56, 0x57, 0x58, 0x5A; with --force, the outputs "
                     "presetconv made beside them are made again from these originals")
        ->type_name("PRODUCTS")
        ->check(ProductsValidator());
    pConvert
        ->add_option("-o,--output-dir", batch.strOutputDir,
                     "write the outputs into DIR, made when missing, below each preset's "
                     "folder path relative to the folder named (default: beside each source)")
        ->type_name("DIR");
    pConvert
        ->add_option(
            "-j,--jobs", commands.strJobs,
            "convert N files at a time, 1 or more (default: the number of cores, at most 8)")
        ->type_name("N");
    pConvert->add_flag("--force", batch.bForce,
                       "make again the outputs presetconv made, up to date or not; never a file "
                       "it did not make or that changed since (--replace-others), a preset the run "
                       "reads, which --from alone makes a source, nor an output that another "
                       "preset of the run makes");
    pConvert->add_flag("--replace-others", batch.bReplaceOthers,
                       "replace too the files at outputs' paths that presetconv did not make, or "
                       "that changed since it made them, keeping each beside as NAME~ (NAME.~N~ "
                       "when that is taken)");
    pConvert->add_flag("-n,--dry-run", batch.bDryRun, "say what would be written; write nothing");
    // Kept in a variable because --quiet below is declared to exclude it; CLI11 then refuses the
    // two together in either order.
    CLI::Option* pExplain =
        pConvert->add_flag("--explain", batch.bExplain, "say what each conversion changes");
    pConvert
        ->add_flag("-q,--quiet", batch.bQuiet,
                   "no progress bar and no line per output; failures and the summary only")
        ->excludes(pExplain);
    pConvert
        ->add_option("--files-from", batch.strFilesFrom,
                     "convert too the files and folders listed in FILE, one to a line ('-': "
                     "standard input); under -o each keeps its folder path relative to --base")
        ->type_name("FILE");
    pConvert->add_flag("-0,--null", batch.bNull,
                       "the names of --files-from's list end with a NUL byte, as find's print0 "
                       "writes them, not with a line's end");
    pConvert
        ->add_option("--base", batch.strBase,
                     "the folder whose paths listed files keep below the output folder "
                     "(default: the current folder)")
        ->type_name("DIR");
    // An option bound to a vector would otherwise go on taking the words after it as more
    // patterns. With one value for each use, "--exclude a --exclude b c.vxa" gives the patterns a
    // and b and leaves c.vxa as an input; take_all gathers the repeated uses.
    pConvert
        ->add_option("--exclude", batch.excludes,
                     "leave out the files and folders whose names match PATTERN (* ? [...]; a "
                     "pattern with / matches the path), as often as given")
        ->type_name("PATTERN")
        ->expected(1)
        ->allow_extra_args(false)
        ->take_all();
    // Not required here, unlike in the other commands, since --files-from can name the inputs
    // instead; RunConvert checks that at least one of the two is given.
    pConvert->add_option("FILE_OR_FOLDER", batch.inputs, kInputsText);
}

void AddInfo(tagCOMMANDS& commands) {
    CLI::App* pInfo = commands.app.add_subcommand(
        "info", "Show what presets hold and to which products they convert");
    commands.pInfo = pInfo;
    pInfo->footer(kExitStatusText);
    pInfo->add_flag("--json", commands.bJson,
                    "print JSON, as share/doc/presetconv/presetconv-info.schema.json and the "
                    "README give it");
    // Required, so that CLI11 itself reports a missing input and RunInfoCommand does not have to.
    pInfo->add_option("FILE_OR_FOLDER", commands.infoFiles, kInputsText)->required();
}

void AddCheck(tagCOMMANDS& commands) {
    CLI::App* pCheck = commands.app.add_subcommand(
        "check", "Read preset files and say for each whether it is valid");
    commands.pCheck = pCheck;
    pCheck->footer(kExitStatusText);
    pCheck->add_option("FILE_OR_FOLDER", commands.checkFiles, kInputsText)->required();
}

void AddExplain(tagCOMMANDS& commands) {
    CLI::App* pExplain = commands.app.add_subcommand(
        "explain", "Tell, or draw, what converting presets to products changes");
    commands.pExplain = pExplain;
    pExplain->footer(kExitStatusText);
    pExplain->add_option("--to", commands.strExplainTargets, kTargetsText)
        ->required()
        ->type_name("TARGETS")
        ->check(ProductsValidator());
    pExplain->add_flag("--json", commands.explain.bJson,
                       "print JSON, as share/doc/presetconv/presetconv-explain.schema.json gives "
                       "it");
    pExplain
        ->add_option("--svg", commands.explain.strPictures,
                     "draw each conversion into PATH as an SVG picture; several pictures, or "
                     "PATH a folder: into that folder, each named as its output with .svg after")
        ->type_name("PATH");
    pExplain->add_option("FILE_OR_FOLDER", commands.explain.inputs, kInputsText)->required();
}

int RunConvert(tagCOMMANDS& commands) {
    tagBATCH_OPTIONS& batch = commands.batch;
    // Looks at the inputs only: '-' as the value of --files-from stands for the list of names, not
    // for a preset, and is let through.
    if (NamesStandardInput(batch.inputs)) {
        return StandardInputRefused("convert");
    }
    if (batch.inputs.empty() && batch.strFilesFrom.empty()) {
        return UsageError("FILE_OR_FOLDER is required, or --files-from FILE", "convert");
    }
    // Both options only describe how the list is read, so they are refused without one rather than
    // ignored. When both are given, the message names -0.
    if (batch.strFilesFrom.empty() && (batch.bNull || !batch.strBase.empty())) {
        return UsageError(std::string(batch.bNull ? "-0 (--null)" : "--base") +
                              " tells of the list of --files-from, which is not given",
                          "convert");
    }
    // An empty text leaves the default from AddConvert. Otherwise the cast writes into batch.nJobs
    // before the range is tested: "x" fails the cast, "0" passes it and fails the test, and "3" is
    // kept.
    if (!commands.strJobs.empty() &&
        (!CLI::detail::lexical_cast(commands.strJobs, batch.nJobs) || batch.nJobs < 1)) {
        return UsageError("--jobs must be 1 or more, not " + commands.strJobs, "convert");
    }
    // The validator has already accepted this text during the parse, so no handler for a wrong
    // list is needed here.
    batch.targets = CProductTable::ParseList(commands.strConvertTargets, batch.bAllTargets);
    if (!commands.strConvertSources.empty()) {
        bool bAllSources = false;
        batch.sources = CProductTable::ParseList(commands.strConvertSources, bAllSources);
    }
    // The options are moved out, so commands.batch must not be read after this.
    return CBatchConversion(std::move(batch)).Run();
}

int RunInfoCommand(const tagCOMMANDS& commands) {
    if (NamesStandardInput(commands.infoFiles)) {
        return StandardInputRefused("info");
    }
    return RunInfo(commands.infoFiles, commands.bJson);
}

int RunCheckCommand(const tagCOMMANDS& commands) {
    if (NamesStandardInput(commands.checkFiles)) {
        return StandardInputRefused("check");
    }
    return RunCheck(commands.checkFiles);
}

int RunExplainCommand(tagCOMMANDS& commands) {
    tagEXPLAIN_OPTIONS& explain = commands.explain;
    if (NamesStandardInput(explain.inputs)) {
        return StandardInputRefused("explain");
    }
    // A picture never takes the place of a preset.
    if (CProductTable::FindByEnding(explain.strPictures) != nullptr) {
        return UsageError("--svg " + explain.strPictures +
                              " would replace a preset; a picture's "
                              "name ends in .svg",
                          "explain");
    }
    // Done after the refusals above, so that a command line turned down there leaves the targets
    // unset.
    explain.targets = CProductTable::ParseList(commands.strExplainTargets, explain.bAllTargets);
    return RunExplain(explain);
}

int RunPlainForm(const tagCOMMANDS& commands) {
    // A run without any arguments ends up here too, since neither the parser nor the checks before
    // it object to an empty command line.
    if (commands.strSource.empty()) {
        return UsageError("no SOURCE preset given");
    }
    if (commands.strSource == kStandardInput || NamesStandardInput(commands.destinations)) {
        // The empty name makes the error point to the general help, as the plain form has no
        // subcommand.
        return StandardInputRefused(std::string());
    }
    if (commands.destinations.empty()) {
        std::error_code error;
        // Serves only the hint in the message: if the path cannot be looked up the answer is
        // false, and the error is given without the hint.
        const bool bFolder = std::filesystem::is_directory(PathOf(commands.strSource), error);
        return UsageError("no DEST given for " + commands.strSource +
                          (bFolder ? "; a folder is converted by: presetconv convert --to "
                                     "TARGETS " +
                                         commands.strSource
                                   : std::string()));
    }
    return CPlainConversion::Run(commands.strSource, commands.destinations);
}

// "help" and "help COMMAND" as "--help" and "COMMAND --help", and "version" as "--version",
// where no file has that name.
std::vector<std::string> Arguments(int argc, char** argv) {
    // Leaves out the program's name, which this form of CLI11's parse does not expect.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::error_code error;
    if (!args.empty() && args[0] == kHelpWord && !std::filesystem::exists(PathOf(args[0]), error)) {
        args.erase(args.begin());
        // Keeps at most the one word after "help": "help convert x" becomes "convert --help", and
        // "help" alone becomes "--help".
        args.resize(std::min<std::size_t>(args.size(), 1));
        args.push_back("--help");
    } else if (args.size() == 1 && args[0] == kVersionWord &&
               !std::filesystem::exists(PathOf(args[0]), error)) {
        // Only when the word stands alone; followed by anything else, "version" is left as it is
        // and read as a SOURCE.
        args[0] = "--version";
    }
    std::reverse(args.begin(), args.end()); // CLI11 takes the arguments last first
    return args;
}

// Builds the parser, looks over the raw words for slips, parses them, and hands over to the
// command that was named or else to the plain form. The look at the raw words has to come before
// the parse, because the plain form takes any word as a SOURCE: "convrt a.vxa" would parse without
// an error as a source and a destination.
int Run(int argc, char** argv) {
    tagCOMMANDS commands;
    AddPlainForm(commands);
    AddConvert(commands);
    AddInfo(commands);
    AddCheck(commands);
    AddExplain(commands);
    CMidiCommands midi;
    midi.Add(commands.app, kExitStatusText);

    if (argc > 1) {
        // Only the first word can be a mistyped command here; words further on may be names of
        // files.
        const std::string strClose = CloseCommand(commands.app, argv[1]);
        if (!strClose.empty()) {
            return UnknownCommand(argv[1], strClose);
        }
    }
    const std::vector<std::string> words(argv + 1, argv + argc);
    std::error_code error;
    // Caught here because Arguments would turn "help convrt" into "convrt --help", where convrt is
    // just a SOURCE, and the general help would hide the slip. The test that no file is named
    // "help" is the same as in Arguments, and the two have to agree.
    if (words.size() > 1 && words[0] == kHelpWord &&
        !std::filesystem::exists(PathOf(words[0]), error)) {
        const std::vector<std::string> names = CCommandWords::CommandNames(commands.app);
        if (std::find(names.begin(), names.end(), words[1]) == names.end()) {
            return UnknownCommand(words[1], CCommandWords::CloseName(words[1], names));
        }
    }
    std::string strCommand;
    // The answer is the error's text, empty when there is nothing to report; strCommand is passed
    // along so that the error can point to the help of the subcommand concerned.
    const std::string strUnknown = CCommandWords::UnknownOption(commands.app, words, strCommand);
    if (!strUnknown.empty()) {
        return UsageError(strUnknown, strCommand);
    }
    std::vector<std::string> args = Arguments(argc, argv);
    // CLI11 reports a request for help or for the version as an exception, and both types derive
    // from ParseError. Their handlers have to stay above the general one, or --help would end as a
    // usage error.
    try {
        commands.app.parse(args);
    } catch (const CLI::CallForHelp& help) {
        return commands.app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return commands.app.exit(version);
    } catch (const CLI::ParseError& error) {
        // The subcommands CLI11 had recognised when it failed; the first decides whose help the
        // error points to, and with none it is the general help.
        const std::vector<CLI::App*> parsed = commands.app.get_subcommands();
        return UsageError(error.what(), parsed.empty() ? std::string() : parsed[0]->get_name());
    }

    if (!commands.app.get_subcommands().empty()) {
        // The parser accepts "a.vxa convert ..." because the positionals belong to the main
        // command. Without this test the SOURCE would be dropped without a word.
        if (!commands.strSource.empty() || !commands.destinations.empty()) {
            return UsageError("a subcommand takes no SOURCE or DEST before it");
        }
    }
    // At most one subcommand can have been parsed, so the order of these tests does not matter;
    // the plain form comes last because it is what remains when none was.
    if (commands.pConvert->parsed()) {
        return RunConvert(commands);
    }
    if (commands.pInfo->parsed()) {
        return RunInfoCommand(commands);
    }
    if (commands.pCheck->parsed()) {
        return RunCheckCommand(commands);
    }
    if (commands.pExplain->parsed()) {
        return RunExplainCommand(commands);
    }
    if (midi.Parsed()) {
        return midi.Run();
    }
    return RunPlainForm(commands);
}

// What was written to standard output reached it, or the run fails; a reader that went away
// (a pipe closed by head) ends the run quietly.
int FinishOutput(int nStatus) {
    // Help and version are printed by CLI11 through std::cout, other output through stdout, so
    // both are flushed and both are tested. ferror also finds a write that failed earlier, when
    // the last flush has nothing left to write and succeeds.
    std::cout.flush();
    const bool bFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout;
    if (!bFailed) {
        return nStatus;
    }
    // A closed pipe only goes without the message; the status below is a failure in that case too.
    if (errno != EPIPE) {
        std::fprintf(stderr, "presetconv: standard output cannot be written: %s\n",
                     std::strerror(errno));
    }
    // Replaces whatever status the run had, so a usage error whose output was lost also ends as a
    // plain failure.
    return kExitFailure;
}
} // namespace

int main(int argc, char** argv) {
    StartToolHost();
    // Run has returned, and its local objects are gone, before FinishOutput starts, so what they
    // print at their end is still flushed and counted.
    return FinishOutput(Run(argc, argv));
}
