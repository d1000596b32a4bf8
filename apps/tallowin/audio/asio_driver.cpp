/*
 * Builds the list of drivers that can be opened and creates a driver from one of its entries. An
 * entry with a factory is made by that factory, and one without becomes a JACK client. Registered
 * drivers sit in one list for the whole process that has no lock, so calls must stay on one
 * thread.
 */
#include "apps/tallowin/audio/asio_driver.h"

#include <algorithm>
#include <cstring>

#include "apps/tallowin/audio/jack_asio_driver.h"
#include "platform/audio/jack/jack_client.h"
#include "platform/settings_path.h"

namespace {

// The drivers made in this process, in the order they were registered.
std::vector<TAsioDriverDesc>& ProcessDrivers() {
    // Constructed on first use, so a driver can be registered even during static initialisation.
    static std::vector<TAsioDriverDesc> drivers;
    return drivers;
}

}  // namespace

void ReadAsioDriverList(TAsioDriverList& List) {
    List.clear();
    std::vector<std::pair<std::string, std::string>> servers;
    {
        const auto settings = OpenSettings(ParseRegistryKey(kAsioSettingsKey), "ASIO");
        for (const QString& key : settings->childKeys())
            servers.emplace_back(key.toStdString(), settings->value(key).toString().toStdString());
    }
    // Applies only when no server is configured; configured servers that do not answer are not
    // replaced by the default one.
    if (servers.empty()) servers.emplace_back("JACK", "");
    for (const auto& [name, server] : servers)
        if (JackServerAnswers(server)) List.push_back({server, name, "jack", {}});
    for (const TAsioDriverDesc& d : ProcessDrivers()) List.push_back(d);
}

std::unique_ptr<IOpenASIODriver> CreateAsioDriver(const TAsioDriverDesc& Desc) {
    try {
        if (Desc.Create) return Desc.Create(Desc);
        return std::make_unique<TJackAsioDriver>(Desc.id, Desc.name);
    } catch (...) {
        return nullptr;
    }
}

void RegisterAsioDriver(const std::string& Name, TAsioDriverFactory Factory) {
    // Removing first keeps names unique and moves a replaced driver to the end of the list.
    UnregisterAsioDriver(Name);
    ProcessDrivers().push_back({"", Name, "process", std::move(Factory)});
}

void UnregisterAsioDriver(const std::string& Name) {
    auto& d = ProcessDrivers();
    d.erase(std::remove_if(d.begin(), d.end(), [&](const TAsioDriverDesc& e) { return e.name == Name; }), d.end());
}

void CopyAsioText(char* Dst, int Room, const std::string& Text) {
    if (Room <= 0) return;
    // One place is kept for the terminator: Room 32 takes at most 31 characters.
    const size_t n = std::min(Text.size(), static_cast<size_t>(Room - 1));
    std::memcpy(Dst, Text.data(), n);
    Dst[n] = '\0';
}
