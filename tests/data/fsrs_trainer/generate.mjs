// Writes the trainer's reference tables with the reference trainer (fsrs-rs 6.5.0 through its
// Node binding) as the oracle: review histories in, items, weights and figures out. Run once
// after `npm install` here (node_modules is not kept); the tests read only the tables.
//   cd tests/data/fsrs_trainer && npm install && node generate.mjs
import { writeFileSync, mkdirSync } from 'node:fs';
import {
  computeParameters, FSRSBinding, FSRSBindingItem, FSRSBindingReview,
} from '@open-spaced-repetition/binding';

const DEFAULTS = [0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001, 1.8722, 0.1666,
  0.796, 1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542];
const DAY_MS = 86400000;
const HOUR_MS = 3600000;
const SEEDS = 41;

// mulberry32: a small seeded generator, so the tables are the same on every run.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The study day of a UTC time: the day begins at 04:00.
const studyDay = (ms) => Math.floor((ms - 4 * HOUR_MS) / DAY_MS);
const timeText = (ms) => new Date(ms).toISOString().replace('Z', '+00:00');

// Items as the trainer builds them: per card its reviews in time order; one item per review
// with an earlier review and a gap of a day or more; items in the time order of that review.
function itemsOf(reviews) {
  const byCard = new Map();
  for (const r of reviews) {
    if (!byCard.has(r.card)) byCard.set(r.card, []);
    byCard.get(r.card).push(r);
  }
  const targets = [];
  for (const list of byCard.values()) {
    list.sort((a, b) => a.time - b.time);
    const history = [];
    let previous = null;
    for (const r of list) {
      const days = previous === null ? 0 : Math.max(0, studyDay(r.time) - studyDay(previous));
      history.push([r.rating, days]);
      if (history.length > 1 && days > 0) targets.push({ time: r.time, reviews: history.slice() });
      previous = r.time;
    }
  }
  targets.sort((a, b) => a.time - b.time);
  return targets.map((t) => t.reviews);
}
const bindingItems = (items) =>
  items.map((reviews) => new FSRSBindingItem(reviews.map(([r, t]) => new FSRSBindingReview(r, t))));

// A learner whose memory follows FSRS-6 with weights of its own: reviews near the due day (with
// early and late ones, same-day repeats and long breaks), ratings drawn from its recall.
function learner(seed, cards, startMs) {
  const random = generator(seed);
  const truth = DEFAULTS.map((w, i) => (i < 4 ? w * (0.5 + random()) : w * (0.85 + 0.3 * random())));
  truth[20] = 0.1 + 0.4 * random();
  const decay = -truth[20];
  const factor = 0.9 ** (1 / decay) - 1;
  const recall = (t, s) => (1 + factor * t / s) ** decay;
  const initD = (g) => truth[4] - Math.exp(truth[5] * (g - 1)) + 1;
  const clamp = (x, lo, hi) => Math.min(hi, Math.max(lo, x));
  const reviews = [];
  for (let c = 0; c < cards; ++c) {
    let time = startMs + Math.floor(random() * 200) * DAY_MS + (5 + Math.floor(random() * 18)) * HOUR_MS
      + Math.floor(random() * 3600) * 1000 + c;
    const long = c === 0;
    const count = long ? 300 : 1 + Math.floor(random() * 12);
    let s = 0;
    let d = 0;
    let last = 0;
    for (let k = 0; k < count; ++k) {
      let rating;
      const days = k === 0 ? 0 : studyDay(time) - studyDay(last);
      if (k === 0) {
        // The long card starts with Good and a gap of a day, the commonest first reviews, so
        // that the outlier filter keeps it and its items longer than 64 reviews reach training.
        rating = long ? 3 : [1, 2, 3, 3, 3, 4][Math.floor(random() * 6)];
        s = truth[rating - 1];
        d = clamp(initD(rating), 1, 10);
      } else {
        const r = days === 0 ? 1 : recall(days, s);
        const recalled = random() < r;
        rating = !recalled ? 1 : [2, 3, 3, 3, 3, 3, 4][Math.floor(random() * 7)];
        if (days === 0) {
          const sinc = Math.exp(truth[17] * (rating - 3 + truth[18])) * s ** -truth[19];
          s *= rating >= 2 ? Math.max(1, sinc) : sinc;
        } else if (rating === 1) {
          s = Math.min(s / Math.exp(truth[17] * truth[18]),
            truth[11] * d ** -truth[12] * ((s + 1) ** truth[13] - 1) * Math.exp((1 - r) * truth[14]));
        } else {
          s *= 1 + Math.exp(truth[8]) * (11 - d) * s ** -truth[9] * (Math.exp((1 - r) * truth[10]) - 1)
            * (rating === 2 ? truth[15] : 1) * (rating === 4 ? truth[16] : 1);
        }
        s = clamp(s, 0.001, 36500);
        const damped = d + (10 - d) / 9 * (-truth[6] * (rating - 3));
        d = clamp(truth[7] * initD(4) + (1 - truth[7]) * damped, 1, 10);
      }
      reviews.push({ card: c + 1, time, rating });
      last = time;
      // The next review: mostly near the due day, sometimes the same day, early or very late.
      const due = Math.max(1, Math.round(s * ((0.9 ** (1 / decay) - 1) / factor)));
      const kind = random();
      let gap;
      if (long) gap = k === 0 ? 1 : 1 + Math.floor(random() * 3);
      else if (kind < 0.12) gap = 0;
      else if (kind < 0.8) gap = Math.max(1, Math.round(due * (0.6 + 0.8 * random())));
      else if (kind < 0.95) gap = 1 + Math.floor(random() * 6);
      else gap = 30 + Math.floor(random() * 400);
      time = gap === 0 ? time + 10 * 60000 : time + gap * DAY_MS + Math.floor((random() - 0.5) * 4) * HOUR_MS;
      if (gap > 0 && studyDay(time) === studyDay(last)) time += DAY_MS;
    }
  }
  return reviews;
}

// Hand-made histories: each reaches one rule.
function handMade() {
  const base = Date.UTC(2024, 0, 10, 9, 0, 0);
  const histories = {};
  let card = 0;
  const add = (list, offsets, ratings) => {
    ++card;
    offsets.forEach((o, i) => list.push({ card, time: base + o, rating: ratings[i] }));
  };
  // Five items: fewer than 8, the defaults.
  const few = [];
  for (let i = 0; i < 5; ++i) add(few, [i * HOUR_MS, (2 + i) * DAY_MS], [3, i % 2 ? 3 : 1]);
  histories.few = few;
  // 40 items: w0..w3 only, from the first long-term reviews of three first ratings; cards of one
  // review and same-day repeats that give no item.
  const initialOnly = [];
  for (let i = 0; i < 40; ++i) {
    const first = [1, 3, 3, 4][i % 4];
    const days = first === 4 ? 5 : first === 1 ? 1 : 2;
    add(initialOnly, [i * 60000, i * 60000 + 5 * 60000, days * DAY_MS + i * 60000],
      [first, 3, i % 5 === 0 ? 1 : 3]);
  }
  for (let i = 0; i < 6; ++i) add(initialOnly, [i * 60000 + 7], [3]);
  histories.initial_only = initialOnly;
  // Outliers: first long-term reviews in big groups, small groups, and groups past 100 days;
  // cards going on after them, so that the filter also takes later items.
  const outliers = [];
  const random = generator(7);
  const groups = [[3, 1, 40], [3, 2, 30], [3, 4, 25], [3, 7, 4], [3, 9, 3], [3, 150, 8],
    [1, 1, 30], [1, 2, 12], [1, 3, 5], [4, 10, 20], [4, 200, 7], [4, 400, 6], [2, 3, 9]];
  for (const [first, days, n] of groups) {
    for (let i = 0; i < n; ++i) {
      const at = Math.floor(random() * 40) * DAY_MS + Math.floor(random() * 600) * 60000;
      const recalled = random() < 0.85;
      const more = random() < 0.5;
      const offsets = [at, at + days * DAY_MS];
      const ratings = [first, recalled ? 3 : 1];
      if (more) {
        offsets.push(at + (days + 3 + Math.floor(random() * 10)) * DAY_MS);
        ratings.push(random() < 0.8 ? 3 : 1);
      }
      add(outliers, offsets, ratings);
    }
  }
  histories.outliers = outliers;
  return histories;
}

const round = (x) => Number(x.toPrecision(10));

async function main() {
  mkdirSync(new URL('./histories/', import.meta.url), { recursive: true });
  const histories = handMade();
  histories.learner_a = learner(11, 420, Date.UTC(2023, 2, 1));
  histories.learner_b = learner(12, 380, Date.UTC(2022, 8, 1));
  const table = {
    reference: '@open-spaced-repetition/binding 0.5.0 (fsrs-rs 6.5.0), enableShortTerm true',
    defaults: DEFAULTS,
    histories: [],
  };
  for (const [name, reviews] of Object.entries(histories)) {
    const lines = ['card,reviewed_at,rating'];
    for (const r of reviews) lines.push(`${r.card},${timeText(r.time)},${r.rating}`);
    writeFileSync(new URL(`./histories/${name}.csv`, import.meta.url), lines.join('\n') + '\n');
    const items = itemsOf(reviews);
    const entry = { name, reviews: reviews.length, items: items.length };
    entry.item_lengths = items.map((x) => x.length).reduce((a, b) => a + b, 0);
    const run = async (config) => {
      try {
        return (await computeParameters(bindingItems(items), { enableShortTerm: true, trainingConfig: config })).map(round);
      } catch (e) {
        return String(e.message);
      }
    };
    const evaluation = (w) => {
      try {
        const e = new FSRSBinding(w).evaluate(bindingItems(items));
        return { log_loss: round(e.logLoss), rmse_bins: round(e.rmseBins) };
      } catch (e) {
        return String(e.message);
      }
    };
    const oneBatch = { numEpochs: 5, batchSize: Math.max(512, items.length + 1), seed: 2023, maxSeqLen: 256, learningRate: 0.04, gamma: 1 };
    entry.one_batch = await run(oneBatch);
    // A learning rate of 0 leaves the start: the fitted w0..w3 after the outlier filter.
    entry.initial = await run({ ...oneBatch, learningRate: 0 });
    entry.default_run = await run(undefined);
    entry.defaults_evaluation = evaluation(DEFAULTS);
    if (Array.isArray(entry.one_batch)) entry.one_batch_evaluation = evaluation(entry.one_batch);
    if (name.startsWith('learner')) {
      entry.seeds = [];
      for (let seed = 0; seed < SEEDS; ++seed) {
        const w = await run({ numEpochs: 5, batchSize: 512, seed, maxSeqLen: 256, learningRate: 0.04, gamma: 1 });
        entry.seeds.push({ seed, log_loss: evaluation(w).log_loss, rmse_bins: evaluation(w).rmse_bins });
      }
      const losses = entry.seeds.map((s) => s.log_loss).sort((a, b) => a - b);
      entry.seed_median_log_loss = losses[(SEEDS - 1) / 2];
      entry.seed_min_log_loss = losses[0];
      entry.seed_max_log_loss = losses[SEEDS - 1];
    }
    table.histories.push(entry);
    console.log(name, reviews.length, 'reviews', items.length, 'items',
      entry.seed_median_log_loss ?? '', JSON.stringify(entry.defaults_evaluation));
  }
  writeFileSync(new URL('./reference.json', import.meta.url), JSON.stringify(table, null, 1) + '\n');
}
await main();
