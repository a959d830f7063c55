#pragma once

namespace vell {
}
