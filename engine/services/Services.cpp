/*
 * Holds one backend per service in process-wide slots. An empty slot is filled with the local
 * backend when its getter is next called, so installing nullptr and resetting both simply empty
 * slots.
 */
#include "engine/services/Services.h"

namespace engine {

namespace {

struct Backends {
    std::unique_ptr<GameServices> games;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<AdvertisingService> ads;
};

// A function-local static is built on first call, so other static initialisers may use the
// services too.
Backends& All() {
    static Backends b;
    return b;
}

}  // namespace

GameServices& Services::Games() {
    if (!All().games) All().games = std::make_unique<LocalGameServices>();
    return *All().games;
}

AnalyticsService& Services::Analytics() {
    if (!All().analytics) All().analytics = std::make_unique<LocalAnalytics>();
    return *All().analytics;
}

AdvertisingService& Services::Advertising() {
    if (!All().ads) All().ads = std::make_unique<LogAdvertising>();
    return *All().ads;
}

void Services::Install(std::unique_ptr<GameServices> backend) {
    All().games = std::move(backend);
}
void Services::Install(std::unique_ptr<AnalyticsService> backend) {
    // Destroys the previous backend here; a LocalAnalytics closes its file as it goes.
    All().analytics = std::move(backend);
}
void Services::Install(std::unique_ptr<AdvertisingService> backend) {
    All().ads = std::move(backend);
}

void Services::ResetForTests() {
    All() = Backends{};
}

}  // namespace engine
