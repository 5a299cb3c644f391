// Text form of a template reference: its registered name. Kept in its own file so that programs
// that never read templates from JSON do not pull in the template registry.
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Template.h"
#include "engine/data/Json.h"

namespace engine::json_detail {

void WriteTemplate(Json& out, const Template& t) {
    out = t ? t.name() : std::string();
}

void ReadTemplate(const Json& in, Template& t, std::string_view path) {
    if (!in.is_string()) Fail(path, "a template name", in);
    const auto& name = in.get_ref<const std::string&>();
    if (name.empty()) {
        t = Template();
        return;
    }
    t = Templates::Find(name);
    if (!t)
        Debug::LogWarning("Template \"" + name + "\" (" + std::string(path) +
                          ") is not registered; the reference stays empty.");
}

}  // namespace engine::json_detail
