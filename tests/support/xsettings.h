// Writes the binary _XSETTINGS_SETTINGS property as a settings manager
// publishes it, in either byte order, so that tests can hand the reader
// well-formed lists and then break them on purpose.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace testing_support {

class XSettingsWriter {
public:
    explicit XSettingsWriter(bool mostSignificantFirst = false)
        : m_mostSignificantFirst(mostSignificantFirst) {}

    XSettingsWriter& integer(std::string_view name, int32_t value) {
        head(0, name);
        card(static_cast<uint32_t>(value), 4);
        return *this;
    }
    XSettingsWriter& string(std::string_view name, std::string_view value) {
        head(1, name);
        card(static_cast<uint32_t>(value.size()), 4);
        padded(value);
        return *this;
    }
    XSettingsWriter& colour(std::string_view name) {
        head(2, name);
        for (int i = 0; i < 4; ++i) card(0x8000, 2);
        return *this;
    }

    // The whole property: byte order, serial, count, then the settings.
    std::vector<uint8_t> bytes(uint32_t serial = 1) const {
        XSettingsWriter whole(m_mostSignificantFirst);
        whole.m_bytes = {static_cast<uint8_t>(m_mostSignificantFirst ? 1 : 0), 0, 0, 0};
        whole.card(serial, 4);
        whole.card(m_count, 4);
        whole.m_bytes.insert(whole.m_bytes.end(), m_bytes.begin(), m_bytes.end());
        return whole.m_bytes;
    }

private:
    void head(uint8_t type, std::string_view name) {
        ++m_count;
        m_bytes.push_back(type);
        m_bytes.push_back(0);
        card(static_cast<uint32_t>(name.size()), 2);
        padded(name);
        card(0, 4);  // serial of the last change
    }
    void card(uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (m_mostSignificantFirst ? width - 1 - i : i);
            m_bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    void padded(std::string_view text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
    }

    bool m_mostSignificantFirst;
    std::vector<uint8_t> m_bytes;
    uint32_t m_count = 0;
};

}  // namespace testing_support
