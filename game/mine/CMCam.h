#pragma once
// The camera mode: which view is on screen. Any value other than CMMining means the city is shown.
#include <cstdint>

namespace deepnib {

enum class CMCam : int32_t {
    CMMining = 0,         // the mine; the camera follows the current pen
    CMCity = 1,           // the city from above ("TOP")
    CMPurchaseRight = 2,  // the car inside a building on the right of the street
    CMPurchaseLeft = 3,   // the car inside a building on the left
    CMCityTPS = 4,        // the city from behind the car ("TPS")
};

}  // namespace deepnib
