#pragma once

namespace wendlow::product {

// Where users reach the makers: the address feedback goes to and the product's website.
inline constexpr char supportEmail[] = "support@corvalen.com";
inline constexpr char website[] = "https://corvalen.com/wendlow";

}  // namespace wendlow::product
