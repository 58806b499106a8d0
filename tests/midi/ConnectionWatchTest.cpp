// Whether ours is still connected to the port it was opened on: told from what the system says
// is connected to that port, through a fake of the system. A connection taken down, the port
// gone, and another port of the same name in its place all end it; another program's connections
// to the port, before ours or beside it, do not count as ours.

#include "midi/ConnectionWatch.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// The ports connected to each port, by name; a port missing from the map does not exist.
class CFakeConnections : public IMidiConnections {
public:
    explicit CFakeConnections(std::map<std::string, std::vector<std::string>>& graph)
        : m_graph(graph) {}

    bool Find(const std::string& strPort, std::vector<std::string>& connected) override {
        const auto found = m_graph.find(strPort);
        connected = found == m_graph.end() ? std::vector<std::string>() : found->second;
        return found != m_graph.end();
    }

private:
    std::map<std::string, std::vector<std::string>>& m_graph;
};

const std::string kUnit = "UM-ONE:in";
const std::string kOurs = "presetconv-41:send";
const std::string kOther = "sequencer:out";

struct tagCASE {
    const char* lpszName;
    // What happens to the graph after ours was opened.
    void (*change)(std::map<std::string, std::vector<std::string>>& graph);
    bool bHolds;
};

const tagCASE kCases[] = {
    {"NothingChanges", [](auto&) {}, true},
    {"AnotherProgramConnectsToo", [](auto& graph) { graph[kUnit].push_back("keys:out"); }, true},
    {"OursIsTakenDown", [](auto& graph) { graph[kUnit] = {kOther}; }, false},
    {"ThePortGoes", [](auto& graph) { graph.erase(kUnit); }, false},
    // A port of the same name comes in place of the one that went: nothing of ours reaches it.
    {"ThePortIsReplaced", [](auto& graph) { graph[kUnit] = {}; }, false},
};

TEST(ConnectionWatch, HoldsWhileOursIsConnectedToThatPort) {
    for (const tagCASE& c : kCases) {
        std::map<std::string, std::vector<std::string>> graph = {{kUnit, {kOther}}};
        CConnectionWatch watch(std::make_unique<CFakeConnections>(graph), kUnit);
        graph[kUnit].push_back(kOurs); // what opening ours does
        ASSERT_TRUE(watch.Opened()) << c.lpszName;
        c.change(graph);
        EXPECT_EQ(c.bHolds, watch.Holds()) << c.lpszName;
    }
}

TEST(ConnectionWatch, AnOpeningThatConnectedNothingIsTold) {
    std::map<std::string, std::vector<std::string>> graph = {{kUnit, {kOther}}};
    CConnectionWatch watch(std::make_unique<CFakeConnections>(graph), kUnit);
    EXPECT_FALSE(watch.Opened());
    // Another program's connection, there before ours, is never taken for ours.
    EXPECT_FALSE(watch.Holds());
}
} // namespace
