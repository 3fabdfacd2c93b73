// SEAM: what the model file needs of the model names (TGMDLN); replaced
// when the model names land with the time-series pass
// (ts-series-pass-and-forecasts). Until then the name set for the next model is taken and
// consumed, and no name is generated: MODEL_NAME stays blank.
#pragma once

namespace zevo::ts::seam {

void make_model_name();

}  // namespace zevo::ts::seam
