#pragma once

// A folder of src/ that no layer names.
