#pragma once
// Runs the presetconv executable (or another program) as a user would, and collects what it
// says and its exit status.

#include <string>
#include <sys/types.h>
#include <vector>

// The exit status of a run that a signal ended: this plus the signal's number, as a shell says.
constexpr int kSignalStatusBase = 128;

struct CToolResult {
    int m_nStatus = -1; // the exit status; past kSignalStatusBase when a signal ended it
    std::string m_strOut;
    std::string m_strErr;
};

// Standard input empty, standard output and error each to a file of their own (no terminal).
CToolResult RunProgram(const std::string& strProgram, const std::vector<std::string>& args,
                       const std::string& strWorkDir = std::string());
// The same with standard output to the file at strStdout (m_strOut then empty).
CToolResult RunProgramTo(const std::string& strProgram, const std::vector<std::string>& args,
                         const std::string& strWorkDir, const std::string& strStdout);
CToolResult RunTool(const std::vector<std::string>& args,
                    const std::string& strWorkDir = std::string());
// Standard output and error both on a new pseudo-terminal, of the terminal type given or the
// test's own, and of nColumns columns (COLUMNS then unset) or the system's default; m_strOut
// holds all that came there.
CToolResult RunToolOnTerminal(const std::vector<std::string>& args, const char* lpszTerm = nullptr,
                              unsigned short nColumns = 0);

// Starts the tool without waiting for it: its standard streams on /dev/null, the environment
// variable named lpszVariable set to lpszValue, and its signals at their defaults but
// nIgnoredSignal (0: none) ignored, as nohup leaves it; in strWorkDir, when given. The process's
// id, or -1.
pid_t StartTool(const std::vector<std::string>& args, const char* lpszVariable, int nIgnoredSignal,
                const char* lpszValue = "1", const std::string& strWorkDir = std::string());
// Waits until a process started so stops; false when it ends instead, its status then lost.
bool WaitUntilStopped(pid_t pid);
// Waits until it ends: its exit status, as CToolResult's.
int WaitForStatus(pid_t pid);

// Whether a JSON text holds to a JSON schema file, by Python's jsonschema; the validator's
// complaint when it does not.
bool MatchesSchema(const std::string& strSchemaPath, const std::string& strJson,
                   std::string& strComplaint);

// A file's bytes, as text; empty for a file that cannot be read.
std::string ReadText(const std::string& strPath);

// Whether what `presetconv explain` told in its three forms holds together, by
// check_explanation.py: the JSON document (with pictures) at strDocument, the text at strText.
bool ExplanationsHold(const std::string& strDocument, const std::string& strText,
                      std::string& strComplaint);

// Paths the build gives the tests.
const char* ToolPath();
const char* ManPagePath();
const char* InfoSchemaPath();
const char* ExplainSchemaPath();
const char* PythonPath();
