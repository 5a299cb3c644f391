// The process's outside services: game services (log-in, leaderboards), analytics and
// advertising. Like the saved progress, they live for the process and outlive scenes and engine
// resets. Each is made on first use with its local backend (files in the data folder, see the
// backends' headers); the program or a test may install another before or after that.
//
// Reachability is not the services' business: callers ask engine::Application, whose offline
// setting (`--offline`) makes it none.
#pragma once

#include <memory>

#include "engine/services/Advertising.h"
#include "engine/services/Analytics.h"
#include "engine/services/GameServices.h"

namespace engine {

class Services {
public:
    static GameServices& Games();
    static AnalyticsService& Analytics();
    static AdvertisingService& Advertising();

    // Replaces a backend (nullptr: the local one again, made on next use). References taken
    // before stay valid only until then.
    static void Install(std::unique_ptr<GameServices> backend);
    static void Install(std::unique_ptr<AnalyticsService> backend);
    static void Install(std::unique_ptr<AdvertisingService> backend);
    // Drops every backend, as at the start of a process (tests).
    static void ResetForTests();
};

}  // namespace engine
