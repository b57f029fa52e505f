// Listening to the page's own audio output: a tap on the node the speaker plays into,
// and what a recording of it says about a tone.

// Installs the tap in the page; the page's audio must have started.
export async function installTap(page) {
  await page.evaluate(() => {
    const audio = window.steinkette.audio;
    const tap = audio.context.createScriptProcessor(1024, 1, 1);
    window.tapSamples = [];
    tap.onaudioprocess = (e) => {
      const data = e.inputBuffer.getChannelData(0);
      window.tapSamples.push(Array.from(data));
    };
    audio.output.connect(tap);
    tap.connect(audio.context.destination);  // a processor runs only when connected
    window.tapNode = tap;
  });
}

export async function recording(page) {
  return page.evaluate(() => ({
    rate: window.steinkette.audio.context.sampleRate,
    samples: [].concat(...window.tapSamples),
  }));
}

// The tone in a recording: where it sounds (above threshold), how long, and its
// frequency from the mean half period between sign changes inside it.
export function analyseTone({rate, samples}, threshold = 0.02) {
  let first = -1, last = -1;
  for (let i = 0; i < samples.length; ++i) {
    if (Math.abs(samples[i]) > threshold) {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) return {sounded: false};
  const crossings = [];
  for (let i = first + 1; i <= last; ++i) {
    const a = samples[i - 1], b = samples[i];
    if ((a < 0) !== (b < 0) && Math.abs(a) > 0 && Math.abs(b) > 0) {
      crossings.push(i - 1 + a / (a - b));  // linear interpolation between the samples
    }
  }
  let hz = NaN;
  if (crossings.length >= 2) {
    const halfPeriod = (crossings[crossings.length - 1] - crossings[0]) / (crossings.length - 1);
    hz = rate / (2 * halfPeriod);
  }
  return {sounded: true, durationMs: (last - first + 1) * 1000 / rate, hz,
          crossings: crossings.length};
}
