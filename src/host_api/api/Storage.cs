// The prefs store, the user info record and the read-only dictionary for hot-fix code.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    /// <summary>Persistent texts by key in the app's private storage; they outlive the process. Main thread.</summary>
    public static class PrefsStore
    {
        /// <summary>The stored text; null when the key is not stored.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetString(string key);
        /// <summary>Whether the key is stored.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool HasKey(string key);
        /// <summary>Stores <paramref name="value"/> under <paramref name="key"/>; false when the change could not be saved to disk (it still holds until the app ends).</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool SetString(string key, string value);
        /// <summary>Removes the key; false when the change could not be saved.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool DeleteKey(string key);

        /// <summary>The stored text, or <paramref name="fallback"/> when the key is not stored.</summary>
        public static string GetString(string key, string fallback)
        {
            string value = GetString(key);
            return value ?? fallback;
        }
    }

    /// <summary>The typed form of the server's paged answer of order records.</summary>
    public sealed class JSONParseUserInfo
    {
        /// <summary>One page of records.</summary>
        public sealed class Data
        {
            /// <summary>One order record.</summary>
            public sealed class Row
            {
                /// <summary>The lock id of a record without a lock.</summary>
                public const long NULL_LOCK_ID = 111111111111111;
                /// <summary>The record's id.</summary>
                public int id;
                /// <summary>The order's code.</summary>
                public string orderCode;
                /// <summary>How it was paid, as the server numbers it.</summary>
                public int paymentType;
                /// <summary>The lock's id; <see cref="JSONParseUserInfo.Data.Row.NULL_LOCK_ID"/> when none.</summary>
                public long LockId;
                /// <summary>The customer's user name.</summary>
                public string username;
                /// <summary>The customer's phone number.</summary>
                public string mobile;
                /// <summary>The delivery address.</summary>
                public string address;
                /// <summary>The house number of the address.</summary>
                public string houseNo;
                /// <summary>The ordered product's code.</summary>
                public string productCode;
                /// <summary>Who made the record (an id).</summary>
                public string preparedBy;
                /// <summary>When the record was made, as the server wrote it.</summary>
                public string createTime;
                /// <summary>The record's state, as the server numbers it.</summary>
                public int status;
                /// <summary>Who made the record (a name).</summary>
                public string preparedByName;
                /// <summary>Who approved it (an id).</summary>
                public string approver;
                /// <summary>Who approved it (a name).</summary>
                public string approverName;
                /// <summary>When it was approved, as the server wrote it.</summary>
                public string approvalTime;
                /// <summary>The same as LockId.</summary>
                public long lockId { get { return LockId; } set { LockId = value; } }
            }

            /// <summary>The number of pages.</summary>
            public int total;
            /// <summary>Records per page.</summary>
            public int pageSize;
            /// <summary>This page's number, from 1.</summary>
            public int page;
            /// <summary>Records in all.</summary>
            public int records;
            /// <summary>The records of this page.</summary>
            public List<Row> rows;
        }

        /// <summary>The text last given to <see cref="JSONParseUserInfo.GetUserInfo"/>.</summary>
        public static string json;
        /// <summary>The server's result code (0: success).</summary>
        public int resultCode;
        /// <summary>The server's message for a failure.</summary>
        public string errMessage;
        /// <summary>The page; null when the answer carried none.</summary>
        public Data data;

        /// <summary>Reads the answer's text; null for a null answer. Throws for text that is not such an answer.</summary>
        public static JSONParseUserInfo GetUserInfo(string jsonText)
        {
            string packed = GetUserInfoPacked(jsonText);
            if (packed == null) return null;  // the answer was null
            string[] f = TextArray.Unpack(packed);
            var info = new JSONParseUserInfo { resultCode = int.Parse(f[0]), errMessage = f[1] };
            if (f[2] != "1") return info;
            info.data = new Data { total = int.Parse(f[3]), pageSize = int.Parse(f[4]), page = int.Parse(f[5]), records = int.Parse(f[6]) };
            int count = int.Parse(f[7]);
            if (count < 0) return info;
            info.data.rows = new List<Data.Row>();
            int at = 8;
            for (int i = 0; i < count; i++, at += 16)
            {
                info.data.rows.Add(new Data.Row
                {
                    id = int.Parse(f[at]), orderCode = f[at + 1], paymentType = int.Parse(f[at + 2]), LockId = long.Parse(f[at + 3]),
                    username = f[at + 4], mobile = f[at + 5], address = f[at + 6], houseNo = f[at + 7], productCode = f[at + 8],
                    preparedBy = f[at + 9], createTime = f[at + 10], status = int.Parse(f[at + 11]), preparedByName = f[at + 12],
                    approver = f[at + 13], approverName = f[at + 14], approvalTime = f[at + 15],
                });
            }
            return info;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetUserInfoPacked(string jsonText);
    }

    /// <summary>A dictionary that reads through to another and refuses every change (NotSupportedException).</summary>
    public sealed class ReadOnlyDictionary<TKey, TValue> : IDictionary<TKey, TValue>
    {
        readonly IDictionary<TKey, TValue> _dictionary;
        /// <summary>A read-only view of <paramref name="dictionary"/> (not a copy: its later changes show).</summary>
        public ReadOnlyDictionary(IDictionary<TKey, TValue> dictionary) { _dictionary = dictionary; }

        static NotSupportedException ReadOnly() { return new NotSupportedException("This dictionary is read-only"); }

        /// <summary>The value of the key (KeyNotFoundException when absent); setting throws.</summary>
        public TValue this[TKey key] { get { return _dictionary[key]; } set { throw ReadOnly(); } }
        /// <summary>The keys.</summary>
        public ICollection<TKey> Keys { get { return _dictionary.Keys; } }
        /// <summary>The values.</summary>
        public ICollection<TValue> Values { get { return _dictionary.Values; } }
        /// <summary>The number of entries.</summary>
        public int Count { get { return _dictionary.Count; } }
        /// <summary>Always true.</summary>
        public bool IsReadOnly { get { return true; } }
        /// <summary>Whether the key is there.</summary>
        public bool ContainsKey(TKey key) { return _dictionary.ContainsKey(key); }
        /// <summary>The value of the key, if there.</summary>
        public bool TryGetValue(TKey key, out TValue value) { return _dictionary.TryGetValue(key, out value); }
        /// <summary>Whether that pair is there.</summary>
        public bool Contains(KeyValuePair<TKey, TValue> item) { return _dictionary.Contains(item); }
        /// <summary>Copies the entries into <paramref name="array"/> from <paramref name="arrayIndex"/>.</summary>
        public void CopyTo(KeyValuePair<TKey, TValue>[] array, int arrayIndex) { _dictionary.CopyTo(array, arrayIndex); }
        /// <summary>The entries.</summary>
        public IEnumerator<KeyValuePair<TKey, TValue>> GetEnumerator() { return _dictionary.GetEnumerator(); }
        IEnumerator IEnumerable.GetEnumerator() { return GetEnumerator(); }
        /// <summary>Throws: read-only.</summary>
        public void Add(TKey key, TValue value) { throw ReadOnly(); }
        /// <summary>Throws: read-only.</summary>
        public void Add(KeyValuePair<TKey, TValue> item) { throw ReadOnly(); }
        /// <summary>Throws: read-only.</summary>
        public bool Remove(TKey key) { throw ReadOnly(); }
        /// <summary>Throws: read-only.</summary>
        public bool Remove(KeyValuePair<TKey, TValue> item) { throw ReadOnly(); }
        /// <summary>Throws: read-only.</summary>
        public void Clear() { throw ReadOnly(); }
    }
}
