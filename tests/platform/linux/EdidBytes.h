#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A 128-byte EDID base block as a monitor sends it: the given maker and product, a first
// detailed timing of `width` x `height` (none: a descriptor there instead), and a monitor-name
// descriptor when `name` is given. The checksum is right.
inline std::string BuildEdid(std::string_view manufacturer, std::uint16_t product,
                             std::optional<std::string_view> name, std::uint32_t width = 1920,
                             std::uint32_t height = 1080) {
    std::string edid(128, '\0');
    auto set = [&](std::size_t offset, unsigned value) {
        edid[offset] = static_cast<char>(value & 0xFF);
    };
    const unsigned char header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    for (std::size_t i = 0; i < 8; ++i)
        set(i, header[i]);
    unsigned code = ((manufacturer[0] - 'A' + 1u) << 10) | ((manufacturer[1] - 'A' + 1u) << 5) |
                    (manufacturer[2] - 'A' + 1u);
    set(8, code >> 8);
    set(9, code);
    set(10, product);
    set(11, product >> 8);
    set(16, 12);  // week
    set(17, 32);  // 2022
    set(18, 1);   // version 1.4
    set(19, 4);
    for (std::size_t i = 38; i < 54; ++i)
        set(i, 0x01);  // no standard timings

    // Descriptor 1: the preferred timing, pixel clock 148.5 MHz.
    if (width != 0) {
        set(54, 0x02);
        set(55, 0x3A);
        set(56, width);
        set(57, 0x18);
        set(58, ((width >> 8) << 4) | 0x1);
        set(59, height);
        set(60, 0x2D);
        set(61, (height >> 8) << 4);
    } else {
        set(57, 0x10);  // a dummy descriptor
    }
    // Descriptor 2: display range limits; descriptor 3: the name, or a dummy.
    set(75, 0xFD);
    set(93, 0x10);
    if (name) {
        set(93, 0xFC);
        std::string text(*name);
        text += '\n';
        text.resize(13, ' ');
        for (std::size_t i = 0; i < 13; ++i)
            set(95 + i, static_cast<unsigned char>(text[i]));
    }
    set(111, 0x10);  // descriptor 4: dummy

    unsigned sum = 0;
    for (std::size_t i = 0; i < 127; ++i)
        sum += static_cast<unsigned char>(edid[i]);
    set(127, (256 - sum % 256) % 256);
    return edid;
}
