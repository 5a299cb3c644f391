// Placeholder entry point until the application loop lands.
#include "engine/core/Debug.h"
int main() {
    engine::Debug::Log("Skirmish");
    return 0;
}
