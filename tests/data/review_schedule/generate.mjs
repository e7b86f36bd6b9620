// Writes reference.csv: random review sequences and, after every review, the state ts-fsrs gives.
// Run once after `npm install` here (node_modules is not kept); the tests read only the table.
//   cd tests/data/review_schedule && npm install && node generate.mjs
import { writeFileSync } from 'node:fs';
import { createEmptyCard, fsrs } from 'ts-fsrs';

const WEIGHTS = [0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001, 1.8722, 0.1666,
  0.796, 1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542];
const SEQUENCES = 1200;
const SEED = 25;
const DAY_MS = 86400000;
const HOUR_MS = 3600000;

// mulberry32: a small seeded generator, so the table is the same on every run.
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
const random = generator(SEED);
const between = (lo, hi) => lo + Math.floor(random() * (hi - lo + 1));
const pick = (items) => items[Math.floor(random() * items.length)];

// A time of the UTC day that starts at `dayMs`, between 04:00 and 23:59: there the reference's
// UTC calendar day and the study day (from 04:00) are the same day.
const timeOfDay = (dayMs, fromMinute = 4 * 60) => dayMs + between(fromMinute, 24 * 60 - 1) * 60000;

// Ratings: mostly Good and Again (Kovima's own marks), Hard and Easy as imported histories have.
const RATINGS = [1, 1, 1, 2, 3, 3, 3, 3, 4];

function nextTime(previous, card) {
  const day = Math.floor(previous / DAY_MS) * DAY_MS;
  const minute = Math.floor((previous - day) / 60000);
  const kind = random();
  if (kind < 0.2 && minute < 24 * 60 - 1) {
    return timeOfDay(day, minute + 1); // the same study day
  }
  let gap;
  if (kind < 0.55) {
    gap = Math.max(1, card.scheduled_days + between(-2, 2)); // about when it is due
  } else if (kind < 0.8) {
    gap = between(1, 10); // early or soon
  } else if (kind < 0.95) {
    gap = between(30, 800); // a long absence
  } else {
    gap = between(1500, 6000); // years
  }
  return timeOfDay(day + gap * DAY_MS);
}

const minuteText = (ms) => new Date(ms).toISOString().slice(0, 16);
const dayText = (date) => date.toISOString().slice(0, 10);

const lines = [
  '# Reference review schedule: ts-fsrs 5.4.2 with enable_fuzz false, enable_short_term true,',
  '# learning_steps [], relearning_steps [], maximum_interval 36500 and the default FSRS-6 weights.',
  `# Written by generate.mjs (seed ${SEED}). A line "sequence,N,RETENTION" starts a card, new;`,
  '# every line after it is one review of that card (times in UTC) and the state it leaves:',
  '# reviewed_at,rating,stability,difficulty,interval,due,reps,lapses',
];
let reviews = 0;
let longest = 0;
for (let n = 1; n <= SEQUENCES; ++n) {
  const retention = n % 2 ? 0.9 : 0.8;
  const scheduler = fsrs({
    w: WEIGHTS,
    request_retention: retention,
    maximum_interval: 36500,
    enable_fuzz: false,
    enable_short_term: true,
    learning_steps: [],
    relearning_steps: [],
  });
  lines.push(`sequence,${n},${retention.toFixed(2)}`);
  const startDay = Date.UTC(2019, 0, 1) + between(0, 6 * 365) * DAY_MS;
  let time = timeOfDay(startDay);
  let card = createEmptyCard(new Date(time));
  const count = between(1, 8);
  for (let i = 0; i < count; ++i) {
    if (i > 0) {
      time = nextTime(time, card);
    }
    const rating = pick(RATINGS);
    card = scheduler.next(card, new Date(time), rating).card;
    longest = Math.max(longest, card.scheduled_days);
    lines.push([minuteText(time), rating, card.stability, card.difficulty, card.scheduled_days,
      dayText(card.due), card.reps, card.lapses].join(','));
    ++reviews;
  }
}
writeFileSync(new URL('./reference.csv', import.meta.url), lines.join('\n') + '\n');
console.log(`${SEQUENCES} sequences, ${reviews} reviews, longest interval ${longest} days`);
