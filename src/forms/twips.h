#pragma once

// Window geometry is designed in twips; 15 twips make one device-independent
// pixel, so Qt's high-DPI scaling applies on top.
namespace orvellan::forms {

constexpr int Twips(int twips) { return (twips + 7) / 15; }

}  // namespace orvellan::forms
