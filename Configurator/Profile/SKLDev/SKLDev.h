#pragma once
// The device identifier table: "DEVICE_..." model keys to the configurator's device numbers.
#include <QString>
#include <cstdint>
#include <span>

class SKLDev {
  public:
    struct Entry {
        int32_t id;
        const char* key;
    };

    SKLDev() = default;

    // The identifier of a key, matched without regard to letter case. An unknown key
    // raises rb::KeyNotFoundException, as a dictionary lookup of a missing key does.
    int32_t Value(const QString& key) const;
    // Whether the owner stands for the model of `key`; false for a key the table lacks.
    bool IsModel(const QString& key) const;

    // Every key with its identifier, by maker.
    static std::span<const Entry> Entries();

    // The model the owning device object stands for; 0 until the owner sets it.
    int32_t DeviceId = 0;
};
