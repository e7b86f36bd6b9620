// Times the reference trainer on items written by the trainer bench (bench/trainer_bench.cpp):
// one item a line, "rating,days rating,days ...". Prints the milliseconds computeParameters took
// (building the items is not timed) and the weights.
//   node time_reference.mjs ITEMS_FILE
import { readFileSync } from 'node:fs';
import { computeParameters, FSRSBindingItem, FSRSBindingReview } from '@open-spaced-repetition/binding';

const lines = readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l.length > 0);
const items = lines.map((line) => new FSRSBindingItem(line.split(' ').map((pair) => {
  const [rating, days] = pair.split(',');
  return new FSRSBindingReview(Number(rating), Number(days));
})));
const start = process.hrtime.bigint();
const weights = await computeParameters(items, { enableShortTerm: true });
const ms = Number(process.hrtime.bigint() - start) / 1e6;
console.log(`${ms.toFixed(1)} ${items.length} ${weights.join(',')}`);
